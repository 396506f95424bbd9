#pragma once
// A renderer without a GPU for headless runs and tests. It draws nothing but keeps what a
// test wants to see: live resources, what the last frame held and which texts it showed.
// ReadPixels gives the last frame's size filled with its sky's horizon colour.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

namespace dp {

struct NullFrameStats {
    int drawnItems = 0;       // items with a live mesh
    int skippedItems = 0;     // items whose mesh handle is invalid or destroyed
    int particles = 0;
    int uiRects = 0;
    std::vector<std::string> uiTexts;   // in draw order
    bool water = false;
    bool underwater = false;
};

class NullRenderer final : public Renderer {
public:
    MeshHandle CreateMesh(const MeshData& mesh) override;
    void DestroyMesh(MeshHandle mesh) override;
    TextureHandle CreateTexture(const ImageData& image, const TextureOptions& options = {}) override;
    void DestroyTexture(TextureHandle texture) override;
    bool ShowsPixels() const override { return false; }

    void BeginFrame(int width, int height) override;
    void Draw(const RenderFrame& frame) override;
    void EndFrame() override;
    ImageData ReadPixels() override;
    glm::vec2 MeasureText(std::string_view text, float fontSize) const override;

    int LiveMeshCount() const { return static_cast<int>(meshes_.size()); }
    int LiveTextureCount() const { return static_cast<int>(textures_.size()); }
    bool HasMesh(MeshHandle mesh) const { return meshes_.contains(mesh.id); }
    bool HasTexture(TextureHandle texture) const { return textures_.contains(texture.id); }
    int FramesCompleted() const { return framesCompleted_; }
    int FrameWidth() const { return width_; }
    int FrameHeight() const { return height_; }
    // The frame being built, or the last completed one between frames.
    const NullFrameStats& LastFrame() const { return stats_; }

private:
    struct MeshInfo { std::size_t vertices; std::size_t triangles; };

    std::unordered_map<std::uint32_t, MeshInfo> meshes_;
    std::unordered_map<std::uint32_t, glm::ivec2> textures_;
    std::uint32_t nextId_ = 1;
    bool inFrame_ = false;
    int width_ = 0;
    int height_ = 0;
    int framesCompleted_ = 0;
    glm::vec3 clearColour_{0.0f};
    NullFrameStats stats_;
};

}  // namespace dp
