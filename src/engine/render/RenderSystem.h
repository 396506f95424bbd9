#pragma once
// Draws the world each frame (step 8): gathers the active objects' cameras, lights, mesh
// renderers, water, particle systems, the widgets' draw list and the HUD navigation
// overlay into one RenderFrame and hands it to the renderer it owns (the GL renderer in
// the window, the null renderer headless). Particle systems are simulated in step 7 with
// the scaled delta.
//
//   world.AddSystem<RenderSystem>(std::make_unique<NullRenderer>());
//
// Resources: shared mesh data is uploaded the first time it is drawn and cached under the
// mesh's id; the upload is released once nobody shares the mesh any more. With
// SetReleaseMeshData the CPU copy is let go after its upload. Textures are looked up by
// name: registered handles first, then the texture source (generated pictures), each name
// uploaded once. The renderer must stay usable (its GL context current) for the system's
// whole life.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/ImageData.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/SharedMesh.h"
#include "engine/render/Renderer.h"

namespace dp {

class RenderSystem : public EngineSystem {
public:
    using TextureSource = std::function<ImageData(std::string_view name)>;  // empty image: unknown
    using Overlay = std::function<void(UiLayer& layer, int width, int height)>;

    explicit RenderSystem(std::unique_ptr<Renderer> renderer);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    Renderer& GetRenderer() { return *renderer_; }
    template <class T>
    T* RendererAs() { return dynamic_cast<T*>(renderer_.get()); }

    // Pixel size of what is drawn into (the window's drawable size). Default 1280x720.
    void SetTargetSize(int width, int height);
    int TargetWidth() const { return width_; }
    int TargetHeight() const { return height_; }
    // Off while the window is minimised: nothing is gathered or drawn.
    void SetRenderingEnabled(bool enabled) { renderingEnabled_ = enabled; }
    bool RenderingEnabled() const { return renderingEnabled_; }

    // Only for the process's one render system that draws shared meshes (the window's):
    // another would find the data gone.
    void SetReleaseMeshData(bool release) { releaseMeshData_ = release; }

    void SetTextureSource(TextureSource source) { textureSource_ = std::move(source); }
    // The names the source knows, asked instead of the source when the renderer shows no
    // pixels: a known name then gets a handle without its picture being built.
    void SetTextureCatalogue(std::function<bool(std::string_view name)> known) { textureKnown_ = std::move(known); }
    void RegisterTexture(std::string name, TextureHandle texture);
    // The texture of a name; an invalid handle for unknown names (one error line each).
    TextureHandle TextureNamed(const std::string& name);
    // The renderer's mesh for this data, uploading it on first use.
    // Null or released data without an upload here gives an invalid handle.
    MeshHandle MeshFor(const std::shared_ptr<SharedMesh>& mesh);
    std::size_t CachedMeshCount() const { return meshes_.size(); }

    // Drawn over everything else in the 2D layer, in the order added (help text, stats).
    void AddOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }

    SystemPhase Phase() const override { return SystemPhase::Render; }
    void OnAnimation(World& world, float scaledDt) override;
    void OnRender(World& world) override;

    // Fills `frame` from the world as OnRender would (tests and tools).
    void Gather(World& world, RenderFrame& frame);
    // What the last rendered frame held.
    const RenderFrame& LastFrame() const { return frame_; }
    long FramesRendered() const { return framesRendered_; }

private:
    struct CachedMesh {
        std::weak_ptr<const SharedMesh> mesh;
        MeshHandle handle;
    };

    void GatherUi(World& world, RenderFrame& frame);
    void ReleaseUnusedMeshes();
    // One pass over the active objects sorts what the frame needs into the lists below
    // (kept between frames, so a steady scene allocates nothing), instead of one scan of
    // every object, with a vector per object, for each kind of component.
    void CollectComponents(World& world);

    struct Collected {
        std::vector<const class Light*> lights;
        std::vector<const class Water*> waters;
        std::vector<const class MeshRenderer*> meshes;
        std::vector<class ParticleSystem*> particles;
        std::vector<const class HudNavigation*> huds;
    };
    Collected collected_;

    std::unique_ptr<Renderer> renderer_;
    RenderFrame frame_;
    std::map<std::uint64_t, CachedMesh> meshes_;
    std::map<std::string, TextureHandle, std::less<>> textures_;
    std::vector<TextureHandle> ownedTextures_;
    TextureSource textureSource_;
    std::function<bool(std::string_view)> textureKnown_;
    std::vector<Overlay> overlays_;
    int width_ = 1280;
    int height_ = 720;
    bool renderingEnabled_ = true;
    bool releaseMeshData_ = false;
    long framesRendered_ = 0;
};

}  // namespace dp
