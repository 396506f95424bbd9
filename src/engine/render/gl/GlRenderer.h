#pragma once
// The OpenGL renderer: GL 3.3 core or OpenGL ES 3.0 through libepoxy, on a context the
// caller made current (see GlWindow). The 3D scene is drawn into an offscreen target
// (multisampled when asked and the driver allows, at the render scale's fraction of the
// size), then scaled into a full-size target on which the 2D layer is drawn; EndFrame
// copies that to the window, so ReadPixels works the same for visible and hidden windows.
// On a software rasteriser the full-size target is the window's back buffer itself (see
// GlRendererSettings::drawToWindow), and a scene at full scale is drawn straight into it.
//
// Draw order within a frame: opaque items, the sky behind them (depth-tested, so only
// the pixels nothing covers are shaded), the water surface, transparent items far to
// near, particles, then the 2D layer.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "base/Result.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/FontAtlas.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/ShaderSources.h"
#include "engine/render/gl/GlWindow.h"

namespace dp {

struct GlRendererSettings {
    GlApi api = GlApi::Core33;             // must match the current context
    std::string fontPath = kDefaultFontPath;
    // 0 or 1 turns multisampling off; kAutoMsaa is 4 on a GPU and off on a software
    // rasteriser, where it doubles the cost of every frame.
    int msaaSamples = kAutoMsaa;
    static constexpr int kAutoMsaa = -1;
    // The scaled-up scene and the 2D layer go straight into the window's back buffer
    // instead of a full-size target copied there at EndFrame: one full-size copy and
    // buffer fewer, which a CPU rasteriser pays for every frame. ReadPixels then reads the
    // back buffer, so it must come before the swap. Unset: on for a software rasteriser
    // (whose back buffer is ordinary memory, visible or hidden); a GPU driver may leave a
    // hidden window's pixels undefined.
    std::optional<bool> drawToWindow = std::nullopt;
    // Minified textures blend their two nearest mip levels (trilinear) instead of sampling
    // the nearest one. Unset: off on a software rasteriser, where the blend samples every
    // minified pixel twice (measured: 5% of a frame's instructions in GamePlay, 7% in the
    // showroom, the pictures differing only in how soft far tiles are), on for a GPU.
    std::optional<bool> trilinear = std::nullopt;
};

class GlRenderer final : public Renderer {
public:
    // Fails when the 2D layer's shader does not build or the font cannot be loaded; the
    // scene's programs are built when first needed or by WarmUp, and one that fails is logged
    // once and its pass left out.
    static Result<std::unique_ptr<GlRenderer>> Create(const GlRendererSettings& settings);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    MeshHandle CreateMesh(const MeshData& mesh) override;
    void DestroyMesh(MeshHandle mesh) override;
    TextureHandle CreateTexture(const ImageData& image, const TextureOptions& options = {}) override;
    void DestroyTexture(TextureHandle texture) override;

    void BeginFrame(int width, int height) override;
    void Draw(const RenderFrame& frame) override;
    void EndFrame() override;
    ImageData ReadPixels() override;
    glm::vec2 MeasureText(std::string_view text, float fontSize) const override;

    // Draws the next program in the next pipeline state a pass draws with (see warmSteps_),
    // drawing nothing; false once every one has been. EndFrame calls it after each frame
    // without a 3D view but the first.
    bool WarmUp();
    // How many warm-up steps there are in all, and how many are done.
    int WarmUpSteps() const { return static_cast<int>(warmSteps_.size()); }
    int WarmUpStepsDone() const { return static_cast<int>(nextWarmStep_); }
    // Builds every variant of every program a run may draw with, and keeps none: the first
    // failure's compiler or linker log, if any.
    Result<> CheckEveryProgram() const;

    int MsaaSamples() const { return samples_; }
    // Draw calls of the last frame's 3D items (those in view).
    int ItemsDrawn() const { return itemsDrawn_; }
    // Mesa's llvmpipe, softpipe or another CPU rasteriser: every pixel costs CPU time.
    bool IsSoftwareRasteriser() const { return software_; }
    bool DrawsToWindow() const { return direct_; }
    bool Trilinear() const { return trilinear_; }
    // The fraction (0.5..1) of the frame's size the 3D scene is drawn at from the next
    // BeginFrame on; the 2D layer stays at full size.
    void SetRenderScale(float scale);
    float RenderScale() const { return scale_; }

private:
    struct GpuMesh {
        GLuint vao = 0; GLuint vbo = 0; GLuint ebo = 0; GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_INT;
        glm::vec3 centre{0.0f};   // bounding sphere in the mesh's own space
        float radius = 0.0f;
    };
    // The colour is a renderbuffer, or a texture (`picture`) where it is drawn onto another target.
    struct Target { GLuint framebuffer = 0; GLuint colour = 0; GLuint depth = 0; GLuint picture = 0; };

    explicit GlRenderer(const GlRendererSettings& settings);
    Result<> Initialise();
    void ResizeTargets(int width, int height, int sceneWidth, int sceneHeight);
    void UploadLevels(const ImageData& image, bool mipmaps);
    GLuint UploadCoverage(const std::vector<std::uint8_t>& coverage, int width, int height);
    void ReleaseTarget(Target& target);
    void ReleaseTargets();
    GLuint TextureOrWhite(TextureHandle texture) const;

    void SetSceneUniforms(GlProgram& program, const RenderFrame& frame);
    void DrawSky(const RenderFrame& frame);
    void DrawItems(const RenderFrame& frame, bool transparent);
    void DrawWater(const RenderFrame& frame);
    void DrawParticles(const RenderFrame& frame);
    void DrawUi(const RenderFrame& frame);
    void DrawPicture(GLuint picture);

    // A driver may build a program's machine code at its first draw with each pipeline state
    // (blend, depth writes, target and texture formats, vertex layout) rather than at link:
    // on the software rasteriser with an empty shader cache, a mesh program's first draw
    // takes 60 to 75 ms and its first with another blend 6 to 20 ms, so a scene's first frame
    // used to take 400 ms more than the next. On the loading screen's frames (those without a
    // 3D view, after the first), one step a frame draws a program in a pass's state, on the
    // pass's target, with a triangle of no area inside an empty scissor box: nothing changes
    // on screen, and the scene that needs it finds it built.
    enum class WarmPass { Mesh, Sky, Water, Particles, Picture, SolidUi };
    struct WarmStep {
        WarmPass pass;
        int variant;       // MeshShading, SkyShading or WaterSide
        BlendMode blend;   // meshes and particles
        bool floatColours = false;   // meshes: the layout of colours off the 1/255 steps
    };
    void RunWarmStep(const WarmStep& step);
    GlRendererSettings settings_;
    // Programs are linked when first drawn with. The sky's and the water's variants stay so:
    // each linked program is memory in the driver, and most scenes use one of each. The
    // meshes' and the particles' are linked by WarmUp after the first frame, one a frame,
    // so the first frame waits only for what it draws.
    struct LazyProgram {
        std::unique_ptr<GlProgram> program;
        bool failed = false;
    };
    GlProgram* Variant(LazyProgram& slot, const char* name, std::string_view vertex,
                       const std::function<std::string()>& fragment);
    GlProgram* MeshProgram(MeshShading shading);
    GlProgram* ParticleProgram();
    GlProgram* UiProgram(UiShape shape, UiFill fill);
    LazyProgram meshPrograms_[kMeshShadingCount];  // by MeshShading
    LazyProgram waterPrograms_[kWaterSideCount];  // by WaterSide
    LazyProgram skyPrograms_[kSkyShadingCount];   // by SkyShading
    LazyProgram particleProgram_;
    LazyProgram pictureProgram_;   // only when the scene is drawn into a target of its own
    // By UiFill and UiShape; the textured Plain one is linked up front, the solid Plain one
    // by a warm-up step (until then plain rects are drawn textured with the atlas's white block).
    LazyProgram uiPrograms_[kUiFillCount][kUiShapeCount];
    std::unique_ptr<FontAtlas> font_;
    std::vector<WarmStep> warmSteps_;   // in the order a start needs them
    std::size_t nextWarmStep_ = 0;
    GpuMesh warmMesh_;         // one triangle of no area in the meshes' vertex layout
    GpuMesh warmMeshFloat_;    // the same with colours as floats
    GLuint warmTexture_ = 0;   // filtered, wrapped and mipmapped as the scene's textures are

    std::unordered_map<std::uint32_t, GpuMesh> meshes_;
    std::unordered_map<std::uint32_t, GLuint> textures_;
    // A texture's largest block of one colour round its centre (a panel's inside), in
    // texels, inclusive: a panel stretched over much of the screen draws that part as a
    // plain colour.
    struct Interior { int width = 0; int height = 0; int x0 = 0; int y0 = 0; int x1 = 0; int y1 = 0; glm::vec4 colour{1.0f}; };
    std::unordered_map<std::uint32_t, Interior> interiors_;
    std::uint32_t nextId_ = 1;
    GLuint whiteTexture_ = 0;
    GLuint fontTexture_ = 0;
    GLuint emptyVao_ = 0;

    GpuMesh waterGrid_;
    GLuint streamVao_ = 0;   // particles
    GLuint streamVbo_ = 0;
    GLuint uiVao_ = 0;
    GLuint uiVbo_ = 0;

    Target scene_;          // the 3D scene when multisampled or scaled, else unused
    Target sceneResolved_;  // multisampled and scaled: resolved here before scaling up
    Target final_;          // full size: the scene scaled up, the 2D layer; what ReadPixels and the window see
    int samples_ = 0;
    bool trilinear_ = true;
    bool software_ = false;
    bool direct_ = false;   // final_ is the window's back buffer
    bool windowDepth_ = false;   // the window's framebuffer has a depth buffer
    int itemsDrawn_ = 0;
    float scale_ = 1.0f;
    int width_ = 0;
    int height_ = 0;
    int sceneWidth_ = 0;
    int sceneHeight_ = 0;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
    int targetSceneWidth_ = 0;
    int targetSceneHeight_ = 0;
    bool inFrame_ = false;
    bool finalCovered_ = false;   // this frame's window picture is wholly drawn over
    bool hasFrame_ = false;
    bool frameHasScene_ = false;   // this frame drew a 3D view
    glm::mat4 viewProjection_{1.0f};
};

}  // namespace dp
