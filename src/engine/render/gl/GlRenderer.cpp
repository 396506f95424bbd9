#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Log.h"
#include "engine/math/VectorUtil.h"
#include "engine/render/gl/ShaderSources.h"

namespace dp {

namespace {

// Full-precision layout, 48 bytes a vertex, for meshes whose colours do not fit bytes; the packed
// one below takes 36. CreateMesh feeds both to attribute slots 0 to 3 in field order, so the same
// shaders read either.
struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 colour;
};

struct PackedMeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::u8vec4 colour;   // normalised: the palette's colours exactly
};

struct StreamVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 colour;
};

struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 colour;
    glm::vec4 shape;   // offset from the centre before rotation, half size
    float radius;      // of the corners, pixels (rounded rects)
};

// The surface's normals come from the waves per vertex, so the grid only has to be fine
// enough to carry the wave shape; a finer one costs vertex work for no visible change.
constexpr int kWaterGridCells = 40;

// Looks for a part of the string, case included, since drivers add version text round the name.
bool IsSoftwareRendererName(std::string_view name) {
    for (std::string_view known : {"llvmpipe", "softpipe", "SWR", "Software Rasterizer", "swrast"}) {
        if (name.find(known) != std::string_view::npos) return true;
    }
    return false;
}

// Records the buffer now bound to GL_ARRAY_BUFFER in the VAO now bound, so both binds must come
// before the call. The offset is a byte position in that buffer, passed as a pointer because the
// GL signature asks for one.
void FloatAttribute(GLuint index, int components, std::size_t stride, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
}

void SetBlend(BlendMode mode) {
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // Destination alpha is kept at 1 so read-back pictures stay opaque.
    if (mode == BlendMode::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    }
}

// Each pass's fixed pipeline state, set by its draw and by its warm-up step alike: the
// software rasteriser builds code for a program in each state it meets, so a warm-up in any
// other state would build for nothing and leave the hitch in play.
void SceneDepth(bool write) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

// At the far plane: only where no opaque item was drawn does the sky pass.
void SkyPassState() {
    SceneDepth(false);
    glDisable(GL_CULL_FACE);
    SetBlend(BlendMode::Opaque);
}

void WaterPassState() {
    SceneDepth(true);
    glDisable(GL_CULL_FACE);
    SetBlend(BlendMode::Alpha);
}

void ParticlePassState() {
    SceneDepth(false);
    glDisable(GL_CULL_FACE);
}

void UiPassState() {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

// The six planes of the view volume (x, y, z = normal, w = offset; inside is >= 0).
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
    // glm indexes by column first, so these four elements make a row. A transformed point is
    // inside when x, y and z lie between -w and w; x >= -w is the same as dot(row3 + row0, point)
    // >= 0, and the other five planes follow likewise. The z pair relies on GL's depth range of -1
    // to 1.
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<glm::vec4, 6> planes{row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (glm::vec4& p : planes) {
        // Dividing by the normal's length makes dot(normal, point) + w a distance in world units,
        // which SphereOutside compares with a radius. A zero normal is left alone to avoid
        // dividing by zero.
        const float length = glm::length(glm::vec3(p));
        if (length > 0.0f) p /= length;
    }
    return planes;
}

// A sphere is outside once it lies wholly behind one plane: with radius 2, a centre at distance -3
// is dropped and one at -1 is kept. Near a corner of the view a sphere can be kept although it is
// out of sight; that costs a draw but loses no visible mesh.
bool SphereOutside(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
    for (const glm::vec4& p : planes) {
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
    }
    return false;
}

glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    const float length = glm::length(v);
    // Lengths up to 1e-6 count as zero, so an unset direction gives the fallback instead of NaN.
    return length > 1e-6f ? v / length : fallback;
}

// Whether the sky's sun (its disc, or its glow of 0.35 d^48 times its colour, d the cosine
// of the angle to it) can add half an 8-bit level anywhere on screen: the screen's rays
// lie within a cone round the camera's forward axis reaching its corners.
bool SunCanShow(const CameraView& camera, float aspect, const glm::vec3& sunTowards, const glm::vec3& sunColour,
                float sunCos) {
    float reachCos = sunCos - 0.0015f;   // the disc's soft edge
    const float brightest = std::max({sunColour.r, sunColour.g, sunColour.b});
    const float faintest = 0.5f / 255.0f;
    // Solves 0.35 * brightest * d^48 = half a level for d. With a brightest channel of 1 that is
    // (0.00196 / 0.35)^(1/48), about 0.898, so the glow reaches some 26 degrees from the sun. The
    // smaller cosine is the wider reach of disc and glow; a sun too dim to glow keeps the disc's.
    if (brightest * 0.35f > faintest) reachCos = std::min(reachCos, std::pow(faintest / (brightest * 0.35f), 1.0f / 48.0f));
    if (reachCos <= 0.0f) return true;   // the shader clamps the cosine at 0: a glow everywhere
    // tanX and tanY are half the screen's extents at distance 1, so their diagonal gives the angle
    // to a corner. At 60 degrees vertical and 16:9 that is about 50 degrees; with a sun of
    // brightness 1, one more than about 76 degrees from forward cannot show. The clamp keeps the
    // tangent finite.
    const float tanY = std::tan(glm::radians(std::clamp(camera.verticalFovDegrees, 1.0f, 179.0f)) * 0.5f);
    const float tanX = tanY * (aspect > 0.0f ? aspect : 1.0f);
    const float screenAngle = std::atan(std::sqrt(tanX * tanX + tanY * tanY));
    const float sunAngle = std::acos(std::clamp(glm::dot(camera.Forward(), sunTowards), -1.0f, 1.0f));
    // A little slack for the rays' rounding.
    return sunAngle < screenAngle + std::acos(std::min(reachCos, 1.0f)) + 0.01f;
}

// Grows a box from the centre texel while every texel it takes in has the centre's colour.
// Whether it is worth keeping is the caller's call.
std::array<int, 4> UniformInterior(const ImageData& image) {
    const glm::u8vec4 centre = image.At(image.width / 2, image.height / 2);
    int x0 = image.width / 2, x1 = x0, y0 = image.height / 2, y1 = y0;
    auto rowIs = [&](int y, int from, int to) {
        for (int x = from; x <= to; ++x) if (image.At(x, y) != centre) return false;
        return true;
    };
    auto columnIs = [&](int x, int from, int to) {
        for (int y = from; y <= to; ++y) if (image.At(x, y) != centre) return false;
        return true;
    };
    for (bool grew = true; grew;) {
        grew = false;
        if (x0 > 0 && columnIs(x0 - 1, y0, y1)) { --x0; grew = true; }
        if (x1 < image.width - 1 && columnIs(x1 + 1, y0, y1)) { ++x1; grew = true; }
        if (y0 > 0 && rowIs(y0 - 1, x0, x1)) { --y0; grew = true; }
        if (y1 < image.height - 1 && rowIs(y1 + 1, x0, x1)) { ++y1; grew = true; }
    }
    return {x0, y0, x1, y1};
}

// Below this many pixels a plain rect stays in the run of text and textured rects it is
// among: a draw of its own would cost more than the texture samples it saves.
constexpr float kSolidRunArea = 128.0f * 128.0f;

}  // namespace

Result<std::unique_ptr<GlRenderer>> GlRenderer::Create(const GlRendererSettings& settings) {
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(settings));
    if (Result<> ready = renderer->Initialise(); !ready) return Failure{ready.error()};
    return renderer;
}

GlRenderer::GlRenderer(const GlRendererSettings& settings) : settings_(settings) {}

Result<> GlRenderer::Initialise() {
    struct Source { std::unique_ptr<GlProgram>* target; const char* name; std::string_view vertex, fragment; };
    // Text and plain rects are on every screen; the rounded and round shapes link when first drawn.
    const std::string uiVertex = UiVertexShader(UiShape::Plain);
    const std::string uiFragment = UiFragmentShader(UiShape::Plain);
    const Source sources[] = {
        {&uiPrograms_[static_cast<int>(UiFill::Textured)][static_cast<int>(UiShape::Plain)].program, "ui", uiVertex, uiFragment},
    };
    for (const Source& source : sources) {
        Result<std::unique_ptr<GlProgram>> built = GlProgram::Build(settings_.api, source.name, source.vertex, source.fragment);
        if (!built) return Failure{built.error()};
        *source.target = std::move(*built);
    }

    Result<std::unique_ptr<FontAtlas>> font = FontAtlas::LoadOrDefault(settings_.fontPath);
    if (!font) return Failure{font.error()};
    font_ = std::move(*font);

    const TextureHandle white = CreateTexture(ImageData(1, 1, {255, 255, 255, 255}), {TextureWrap::Repeat, false});
    whiteTexture_ = textures_.at(white.id);
    textures_.erase(white.id);
    fontTexture_ = UploadCoverage(font_->Coverage(), font_->Width(), font_->Height());
    font_->ReleaseCoverage();   // measuring and laying out text needs only the glyph boxes
    // Deeper levels would mix neighbouring glyph cells; smaller text samples this one.
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, FontAtlas::kDeepestMipLevel);

    glGenVertexArrays(1, &emptyVao_);

    // The water grid spans -0.5..0.5 on both axes; the shader places and scales it.
    std::vector<glm::vec2> grid;
    std::vector<std::uint32_t> gridIndices;
    for (int z = 0; z <= kWaterGridCells; ++z) {
        for (int x = 0; x <= kWaterGridCells; ++x) {
            grid.emplace_back(static_cast<float>(x) / kWaterGridCells - 0.5f, static_cast<float>(z) / kWaterGridCells - 0.5f);
        }
    }
    for (int z = 0; z < kWaterGridCells; ++z) {
        for (int x = 0; x < kWaterGridCells; ++x) {
            const auto a = static_cast<std::uint32_t>(z * (kWaterGridCells + 1) + x);
            const auto b = a + 1;
            const auto c = a + static_cast<std::uint32_t>(kWaterGridCells + 1);
            const auto d = c + 1;
            gridIndices.insert(gridIndices.end(), {a, c, b, b, c, d});
        }
    }
    glGenVertexArrays(1, &waterGrid_.vao);
    glBindVertexArray(waterGrid_.vao);
    glGenBuffers(1, &waterGrid_.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, waterGrid_.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(glm::vec2)), grid.data(), GL_STATIC_DRAW);
    FloatAttribute(0, 2, sizeof(glm::vec2), 0);
    glGenBuffers(1, &waterGrid_.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, waterGrid_.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gridIndices.size() * sizeof(std::uint32_t)),
                 gridIndices.data(), GL_STATIC_DRAW);
    waterGrid_.indexCount = static_cast<GLsizei>(gridIndices.size());

    glGenVertexArrays(1, &streamVao_);
    glBindVertexArray(streamVao_);
    glGenBuffers(1, &streamVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    FloatAttribute(0, 3, sizeof(StreamVertex), offsetof(StreamVertex, position));
    FloatAttribute(1, 2, sizeof(StreamVertex), offsetof(StreamVertex, uv));
    FloatAttribute(2, 4, sizeof(StreamVertex), offsetof(StreamVertex, colour));

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    FloatAttribute(0, 2, sizeof(UiVertex), offsetof(UiVertex, position));
    FloatAttribute(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
    FloatAttribute(2, 4, sizeof(UiVertex), offsetof(UiVertex, colour));
    FloatAttribute(3, 4, sizeof(UiVertex), offsetof(UiVertex, shape));
    FloatAttribute(4, 1, sizeof(UiVertex), offsetof(UiVertex, radius));
    glBindVertexArray(0);

    // The warm-up's stand-ins: a mesh drawn by no pixel and a texture sampled as the scene's are.
    {
        MeshData triangle;
        triangle.positions.assign(3, glm::vec3(0.0f));
        triangle.normals.assign(3, glm::vec3(0.0f, 1.0f, 0.0f));
        triangle.uvs.assign(3, glm::vec2(0.0f));
        triangle.colours.assign(3, glm::vec4(1.0f));
        triangle.indices = {0, 1, 2};
        for (GpuMesh* warm : {&warmMesh_, &warmMeshFloat_}) {
            const MeshHandle mesh = CreateMesh(triangle);
            *warm = meshes_.at(mesh.id);
            meshes_.erase(mesh.id);
            triangle.colours.assign(3, glm::vec4(0.5f));   // between two 1/255 steps: kept as floats
        }
    }

    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software_ = rendererName != nullptr && IsSoftwareRendererName(rendererName);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int wanted = settings_.msaaSamples == GlRendererSettings::kAutoMsaa ? (software_ ? 0 : 4) : settings_.msaaSamples;
    samples_ = wanted > 1 ? std::min(wanted, static_cast<int>(maxSamples)) : 0;
    direct_ = settings_.drawToWindow.value_or(software_);
    // Whether the window has a depth buffer the scene can be drawn against.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depthType = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    GLint depthBits = 0;
    if (depthType != GL_NONE) {
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    }
    windowDepth_ = depthBits >= 16;
    trilinear_ = settings_.trilinear.value_or(!software_);
    {
        const TextureHandle texture = CreateTexture(ImageData(4, 4, {255, 255, 255, 255}));
        warmTexture_ = textures_.at(texture.id);
        textures_.erase(texture.id);
    }
    // What the scenes draw with (taken from every scene and a whole round of the levels): the
    // main menu's first frame first, then what play adds. Each step is driver memory from then
    // on, so a state no scene draws with is left out; one left out is built at its first draw.
    constexpr auto kOpaque = BlendMode::Opaque;
    constexpr auto kAlpha = BlendMode::Alpha;
    constexpr auto kPlain = static_cast<int>(MeshShading::Plain);
    constexpr auto kPlainGlossy = static_cast<int>(MeshShading::PlainGlossy);
    constexpr auto kTextured = static_cast<int>(MeshShading::Textured);
    constexpr auto kTexturedGlossy = static_cast<int>(MeshShading::TexturedGlossy);
    warmSteps_ = {
        {WarmPass::Mesh, kTextured, kOpaque},
        {WarmPass::Mesh, kTexturedGlossy, kOpaque},
        {WarmPass::Mesh, kPlainGlossy, kOpaque},
        {WarmPass::Mesh, kPlain, kOpaque},
        {WarmPass::Mesh, kPlainGlossy, kOpaque, true},   // vertex colours between the 1/255 steps
        {WarmPass::Sky, static_cast<int>(SkyShading::OpenWithSun), kOpaque},
        {WarmPass::Water, static_cast<int>(WaterSide::Above), kAlpha},
        {WarmPass::Picture, 0, kOpaque},
        {WarmPass::Particles, 0, kAlpha},
        {WarmPass::Particles, 0, BlendMode::Additive},
        {WarmPass::Mesh, kTextured, kAlpha},   // see-through textured parts
        {WarmPass::Sky, static_cast<int>(SkyShading::Open), kOpaque},
        {WarmPass::Water, static_cast<int>(WaterSide::Either), kAlpha},
        {WarmPass::Water, static_cast<int>(WaterSide::Below), kAlpha},
        {WarmPass::Sky, static_cast<int>(SkyShading::Underwater), kOpaque},
        {WarmPass::SolidUi, 0, kAlpha},   // large plain panels, a panel's inside (see DrawUi)
    };

    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        return Failure{"OpenGL error " + std::to_string(error) + " while setting up the renderer"};
    }
    return {};
}

GlRenderer::~GlRenderer() {
    for (auto& [id, mesh] : meshes_) {
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ebo);
        glDeleteVertexArrays(1, &mesh.vao);
    }
    for (auto& [id, texture] : textures_) glDeleteTextures(1, &texture);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteTextures(1, &fontTexture_);
    glDeleteVertexArrays(1, &emptyVao_);
    for (GpuMesh* warm : {&warmMesh_, &warmMeshFloat_}) {
        glDeleteBuffers(1, &warm->vbo);
        glDeleteBuffers(1, &warm->ebo);
        glDeleteVertexArrays(1, &warm->vao);
    }
    glDeleteTextures(1, &warmTexture_);
    glDeleteBuffers(1, &waterGrid_.vbo);
    glDeleteBuffers(1, &waterGrid_.ebo);
    glDeleteVertexArrays(1, &waterGrid_.vao);
    glDeleteBuffers(1, &streamVbo_);
    glDeleteVertexArrays(1, &streamVao_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteVertexArrays(1, &uiVao_);
    ReleaseTargets();
}

MeshHandle GlRenderer::CreateMesh(const MeshData& mesh) {
    // The code below takes the first position and indexes non-empty normals, uvs and colours by
    // vertex, so the check has to come before it. A refused mesh gives a default handle.
    if (const std::string problem = CheckMesh(mesh); !problem.empty()) {
        Log::Error("Renderer: cannot create mesh: " + problem);
        return {};
    }
    // Smaller copies where nothing is lost: colours that are whole steps of 1/255 (the
    // palette's) as bytes, and 16-bit indices for meshes of up to 65536 vertices.
    const bool byteColours = std::all_of(mesh.colours.begin(), mesh.colours.end(), [](const glm::vec4& c) {
        for (int k = 0; k < 4; ++k) {
            const float scaled = c[k] * 255.0f;
            // A channel of 0.2 gives 51 and can be a byte; 0.5 gives 127.5 and keeps the whole
            // mesh on floats. The range test is negated so that NaN fails it as well. A mesh
            // without colours passes, as all_of is true for an empty list, and gets white bytes.
            if (!(c[k] >= 0.0f && c[k] <= 1.0f) || std::fabs(scaled - std::round(scaled)) > 1e-3f) return false;
        }
        return true;
    });
    // With 65536 vertices the highest index is 65535, the largest that 16 bits hold.
    const bool shortIndices = mesh.VertexCount() <= 65536;
    GpuMesh gpu;
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    // Missing normals point up and missing uvs are zero, so the attribute slots are filled
    // whatever the mesh brings.
    auto normalAt = [&](std::size_t i) { return mesh.normals.empty() ? glm::vec3(0.0f, 1.0f, 0.0f) : mesh.normals[i]; };
    auto uvAt = [&](std::size_t i) { return mesh.uvs.empty() ? glm::vec2(0.0f) : mesh.uvs[i]; };
    if (byteColours) {
        std::vector<PackedMeshVertex> vertices(mesh.VertexCount());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const glm::vec4 c = mesh.colours.empty() ? glm::vec4(1.0f) : mesh.colours[i];
            // Rounded before the conversion, which cuts off the fraction: 50.9999 would become 50
            // instead of 51.
            vertices[i] = {mesh.positions[i], normalAt(i), uvAt(i), glm::u8vec4(glm::round(c * 255.0f))};
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PackedMeshVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        FloatAttribute(0, 3, sizeof(PackedMeshVertex), offsetof(PackedMeshVertex, position));
        FloatAttribute(1, 3, sizeof(PackedMeshVertex), offsetof(PackedMeshVertex, normal));
        FloatAttribute(2, 2, sizeof(PackedMeshVertex), offsetof(PackedMeshVertex, uv));
        glEnableVertexAttribArray(3);
        // GL_TRUE scales the bytes to 0..1 on reading, 51 to 0.2, so the shader sees the same
        // colour as from the float layout.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PackedMeshVertex),
                              reinterpret_cast<const void*>(offsetof(PackedMeshVertex, colour)));
    } else {
        std::vector<MeshVertex> vertices(mesh.VertexCount());
        for (std::size_t i = 0; i < vertices.size(); ++i)
            vertices[i] = {mesh.positions[i], normalAt(i), uvAt(i), mesh.colours.empty() ? glm::vec4(1.0f) : mesh.colours[i]};
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        FloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
        FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
        FloatAttribute(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
        FloatAttribute(3, 4, sizeof(MeshVertex), offsetof(MeshVertex, colour));
    }
    glGenBuffers(1, &gpu.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    if (shortIndices) {
        const std::vector<std::uint16_t> indices(mesh.indices.begin(), mesh.indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        gpu.indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
    }
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    // The bounding sphere that DrawItems culls with: its centre is the middle of the box round the
    // positions, its radius the distance to the farthest one. For round shapes this is tighter
    // than half the box's diagonal: a unit ball gets about 1, not 1.73.
    glm::vec3 low = mesh.positions.front();
    glm::vec3 high = low;
    for (const glm::vec3& p : mesh.positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    gpu.centre = (low + high) * 0.5f;
    for (const glm::vec3& p : mesh.positions) gpu.radius = std::max(gpu.radius, glm::distance(p, gpu.centre));
    // Meshes and textures draw ids from the same counter, and destroying one does not give its id
    // back, so a stale handle finds nothing instead of another object.
    const std::uint32_t id = nextId_++;
    meshes_[id] = gpu;
    return MeshHandle{id};
}

// An id not in the table is ignored, so a second call for the same handle does nothing.
void GlRenderer::DestroyMesh(MeshHandle mesh) {
    const auto found = meshes_.find(mesh.id);
    if (found == meshes_.end()) return;
    glDeleteBuffers(1, &found->second.vbo);
    glDeleteBuffers(1, &found->second.ebo);
    glDeleteVertexArrays(1, &found->second.vao);
    meshes_.erase(found);
}

TextureHandle GlRenderer::CreateTexture(const ImageData& image, const TextureOptions& options) {
    if (const std::string problem = CheckImage(image); !problem.empty()) {
        Log::Error("Renderer: cannot create texture: " + problem);
        return {};
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    UploadLevels(image, options.mipmaps);
    const GLint wrap = options.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (options.mipmaps) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    const std::uint32_t id = nextId_++;
    textures_[id] = texture;
    if (image.width >= 8 && image.height >= 8) {
        const auto [x0, y0, x1, y1] = UniformInterior(image);
        // Worth a split only when it is most of the picture.
        if ((x1 - x0 + 1) * 2 >= image.width && (y1 - y0 + 1) * 2 >= image.height) {
            interiors_[id] = {image.width, image.height, x0, y0, x1, y1, glm::vec4(image.At(x0, y0)) / 255.0f};
        }
    }
    return TextureHandle{id};
}

void GlRenderer::UploadLevels(const ImageData& image, bool mipmaps) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up top row first, so v = 0 is the picture's top edge.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    if (!mipmaps) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        return;
    }
    // Each level is made from the one before. The loop ends at 1x1 with index at that level, which
    // then becomes the limit: a chain with a gap or a missing end would leave the texture
    // incomplete under a mipmapping filter, and it would sample as black.
    ImageData level = HalfSize(image);
    GLint index = 1;
    for (;; ++index) {
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.pixels.data());
        if (level.width == 1 && level.height == 1) break;
        level = HalfSize(level);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, index);
}

GLuint GlRenderer::UploadCoverage(const std::vector<std::uint8_t>& coverage, int width, int height) {
    // One byte a pixel (a quarter of RGBA, mips too), read back as white with it for alpha.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> level = coverage;
    int w = width;
    int h = height;
    GLint index = 0;
    for (;; ++index) {
#ifdef __EMSCRIPTEN__
        // WebGL2 has no texture swizzle: white luminance with the coverage as alpha reads
        // the same, at two bytes a pixel.
        std::vector<std::uint8_t> pairs(level.size() * 2, 255);
        for (std::size_t i = 0; i < level.size(); ++i) pairs[i * 2 + 1] = level[i];
        glTexImage2D(GL_TEXTURE_2D, index, GL_LUMINANCE_ALPHA, w, h, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, pairs.data());
#else
        glTexImage2D(GL_TEXTURE_2D, index, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
#endif
        if (w == 1 && h == 1) break;
        level = HalfSizePixels(level, w, h, 1);   // the colour textures' box filter
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, index);
#ifndef __EMSCRIPTEN__
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    for (int i = 0; i < 4; ++i)
        glTexParameteri(GL_TEXTURE_2D, static_cast<GLenum>(GL_TEXTURE_SWIZZLE_R + i), swizzle[i]);
#endif
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Text blends its levels whatever the setting: glyph edges are where a jump between
    // levels would show, and text covers little of the screen.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    return texture;
}

void GlRenderer::DestroyTexture(TextureHandle texture) {
    const auto found = textures_.find(texture.id);
    if (found == textures_.end()) return;
    glDeleteTextures(1, &found->second);
    textures_.erase(found);
    interiors_.erase(texture.id);
}

// An unknown or destroyed handle draws white, so the shaders need no case for a missing texture.
// DrawItems compares the result with whiteTexture_ to pick a Plain program.
GLuint GlRenderer::TextureOrWhite(TextureHandle texture) const {
    const auto found = textures_.find(texture.id);
    return found == textures_.end() ? whiteTexture_ : found->second;
}

void GlRenderer::ReleaseTarget(Target& target) {
    if (target.framebuffer != 0) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.colour != 0) glDeleteRenderbuffers(1, &target.colour);
    if (target.depth != 0) glDeleteRenderbuffers(1, &target.depth);
    if (target.picture != 0) glDeleteTextures(1, &target.picture);
    // The zeroed names carry meaning elsewhere: scene_.framebuffer == 0 says that the scene is
    // drawn straight into final_, and final_.framebuffer == 0 is the window's own framebuffer.
    target = {};
}

void GlRenderer::ReleaseTargets() {
    for (Target* target : {&scene_, &sceneResolved_, &final_}) ReleaseTarget(*target);
}

// Takes effect at the next BeginFrame, which sees the changed scene size and calls ResizeTargets;
// a frame under way keeps its targets.
void GlRenderer::SetRenderScale(float scale) { scale_ = std::clamp(scale, 0.5f, 1.0f); }

void GlRenderer::ResizeTargets(int width, int height, int sceneWidth, int sceneHeight) {
    const bool scaled = sceneWidth != width || sceneHeight != height;
    // A picture that is drawn onto the full-size target is a texture: a textured quad scales
    // it up where a framebuffer blit would make the driver build and keep shaders of its own
    // (on the software rasteriser about 4 MB, and slower).
    auto make = [&](Target& target, int w, int h, int samples, bool withDepth, bool picture = false) {
        glGenFramebuffers(1, &target.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        if (picture) {
            const GLint filter = scaled ? GL_LINEAR : GL_NEAREST;
            glGenTextures(1, &target.picture);
            glBindTexture(GL_TEXTURE_2D, target.picture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.picture, 0);
        } else {
            glGenRenderbuffers(1, &target.colour);
            glBindRenderbuffer(GL_RENDERBUFFER, target.colour);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.colour);
        }
        if (withDepth) {
            glGenRenderbuffers(1, &target.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
        }
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    // A new render scale changes only the scene's targets; the full-size one stays while
    // its size and its need for depth do (a reallocation costs a frame on a CPU rasteriser).
    ReleaseTarget(scene_);
    ReleaseTarget(sceneResolved_);
    bool ok = true;
    if (samples_ > 1) {
        ok = make(scene_, sceneWidth, sceneHeight, samples_, true);
        // ES resolves only between like formats, and the window's has no alpha: resolve into
        // a target of our own first when the window is the destination.
        if (ok && (scaled || direct_)) ok = make(sceneResolved_, sceneWidth, sceneHeight, 0, false, true);
        if (!ok) {
            Log::Warning("Renderer: multisampling unavailable, drawing without it");
            samples_ = 0;
            ReleaseTarget(scene_);
            ReleaseTarget(sceneResolved_);
        }
    }
    // At full scale a scene drawn for the window goes straight into it when it has a depth
    // buffer: the target and its full-size picture pass cost a CPU rasteriser about an
    // eighth of a 1920x1080 frame.
    if (samples_ <= 1 && (scaled || (direct_ && !windowDepth_))) make(scene_, sceneWidth, sceneHeight, 0, true, true);
    // The full-size target needs depth only when the scene is drawn straight into it.
    const bool finalDepth = scene_.framebuffer == 0;
    if (direct_) {
        ReleaseTarget(final_);
    } else if (width != targetWidth_ || height != targetHeight_ || final_.framebuffer == 0 ||
               (final_.depth != 0) != finalDepth) {
        ReleaseTarget(final_);
        make(final_, width, height, 0, finalDepth);
    }
    targetWidth_ = width;
    targetHeight_ = height;
    targetSceneWidth_ = sceneWidth;
    targetSceneHeight_ = sceneHeight;
}

void GlRenderer::BeginFrame(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    sceneWidth_ = std::max(static_cast<int>(std::lround(static_cast<float>(width_) * scale_)), 1);
    sceneHeight_ = std::max(static_cast<int>(std::lround(static_cast<float>(height_) * scale_)), 1);
    if (width_ != targetWidth_ || height_ != targetHeight_ || sceneWidth_ != targetSceneWidth_ ||
        sceneHeight_ != targetSceneHeight_) {
        ResizeTargets(width_, height_, sceneWidth_, sceneHeight_);
    }
    // The targets are cleared by Draw, which knows whether the frame has a 3D scene; a frame
    // without a Draw is cleared at EndFrame.
    finalCovered_ = false;
    frameHasScene_ = false;
    itemsDrawn_ = 0;
    inFrame_ = true;
}

void GlRenderer::Draw(const RenderFrame& frame) {
    if (!inFrame_) {
        Log::Error("Renderer: Draw called outside BeginFrame/EndFrame");
        return;
    }
    const bool firstDraw = !finalCovered_;
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (!frame.hasCamera) {
        // The 2D layer alone, straight onto the full-size target: a screen of panels pays
        // for no sky under them and no scene picture scaled up, and its first frame links
        // neither program (measured on the software rasteriser with an empty shader cache:
        // the loading screen's first frame took 1.97 billion instructions, of which the sky
        // and the picture pass 0.46).
        glBindFramebuffer(GL_FRAMEBUFFER, final_.framebuffer);
        glViewport(0, 0, width_, height_);
        if (firstDraw) glClear(GL_COLOR_BUFFER_BIT);
        finalCovered_ = true;
        DrawUi(frame);
        glBindVertexArray(0);
        return;
    }
    if (scene_.framebuffer != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer);
        glViewport(0, 0, sceneWidth_, sceneHeight_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, final_.framebuffer);
        glViewport(0, 0, width_, height_);
    }
    if (firstDraw) {
        // With a scene target, the scene's picture covers the whole window's: clearing that
        // too would be a full-size pass for nothing, and on a software rasteriser a target
        // switch more in the frame (measured: 70 -> 87 fps and 9 MB less in the showroom).
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    finalCovered_ = true;
    frameHasScene_ = true;
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    viewProjection_ = frame.camera.ViewProjection(aspect);
    glFrontFace(GL_CW);   // left-handed axes: front faces wind clockwise on screen
    DrawItems(frame, false);
    DrawSky(frame);
    DrawWater(frame);
    DrawItems(frame, true);
    DrawParticles(frame);
    if (scene_.framebuffer != 0) {
        glDisable(GL_SCISSOR_TEST);
        GLuint picture = scene_.picture;
        if (sceneResolved_.framebuffer != 0) {
            // A multisampled picture resolves only at its own size; scale the resolved one.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneResolved_.framebuffer);
            glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, sceneWidth_, sceneHeight_, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            picture = sceneResolved_.picture;
        }
        if (picture == 0) {
            // Multisampled at full size into a target of our own: one blit resolves it there.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final_.framebuffer);
            glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, final_.framebuffer);
        glViewport(0, 0, width_, height_);
        if (picture != 0) DrawPicture(picture);
    }
    DrawUi(frame);
    glBindVertexArray(0);
}

void GlRenderer::EndFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    glDisable(GL_SCISSOR_TEST);
    if (!finalCovered_) {
        // A frame with nothing drawn shows black, not what the buffer held before.
        glBindFramebuffer(GL_FRAMEBUFFER, final_.framebuffer);
        glViewport(0, 0, width_, height_);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (!direct_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The frame is out. Only a screen of panels (the loading screen) warms a step: the scenes
    // are all still to come there, while a scene that is showing has built what it draws, and
    // a step there would be a hitch in play and driver memory for what it may never draw.
    if (hasFrame_ && !frameHasScene_) WarmUp();
    hasFrame_ = true;
}

GlProgram* GlRenderer::MeshProgram(MeshShading shading) {
    LazyProgram& slot = meshPrograms_[static_cast<int>(shading)];
    if (slot.program || slot.failed) return slot.program.get();
    const std::string vertex = MeshVertexShader(shading);
    return Variant(slot, "mesh", vertex, [shading] { return MeshFragmentShader(shading); });
}

GlProgram* GlRenderer::UiProgram(UiShape shape, UiFill fill) {
    LazyProgram& slot = uiPrograms_[static_cast<int>(fill)][static_cast<int>(shape)];
    if (slot.program || slot.failed) return slot.program.get();
    return Variant(slot, "ui", UiVertexShader(shape), [&] { return UiFragmentShader(shape, fill); });
}

GlProgram* GlRenderer::ParticleProgram() {
    return Variant(particleProgram_, "particle", ParticleVertexShader(),
                   [] { return std::string(ParticleFragmentShader()); });
}

bool GlRenderer::WarmUp() {
    if (nextWarmStep_ >= warmSteps_.size()) return false;
    RunWarmStep(warmSteps_[nextWarmStep_++]);
    return true;
}

void GlRenderer::RunWarmStep(const WarmStep& step) {
    const bool scenePass = step.pass != WarmPass::Picture && step.pass != WarmPass::SolidUi;
    // The picture pass runs only where the scene has a target of its own.
    const GLuint picture = sceneResolved_.picture != 0 ? sceneResolved_.picture : scene_.picture;
    if (step.pass == WarmPass::Picture && picture == 0) return;
    if (scenePass && scene_.framebuffer != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer);
        glViewport(0, 0, sceneWidth_, sceneHeight_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, final_.framebuffer);
        glViewport(0, 0, width_, height_);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    glActiveTexture(GL_TEXTURE0);
    glFrontFace(GL_CW);
    switch (step.pass) {
    case WarmPass::Mesh: {
        const auto shading = static_cast<MeshShading>(step.variant);
        GlProgram* program = MeshProgram(shading);
        if (program == nullptr) break;
        const bool textured = shading == MeshShading::Textured || shading == MeshShading::TexturedGlossy;
        SceneDepth(step.blend == BlendMode::Opaque);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        SetBlend(step.blend);
        program->Use();
        glBindTexture(GL_TEXTURE_2D, textured ? warmTexture_ : whiteTexture_);
        const GpuMesh& mesh = step.floatColours ? warmMeshFloat_ : warmMesh_;
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, mesh.indexType, nullptr);
        break;
    }
    case WarmPass::Sky: {
        const auto shading = static_cast<SkyShading>(step.variant);
        GlProgram* program = Variant(skyPrograms_[step.variant], "sky", SkyVertexShader(),
                                     [shading] { return SkyFragmentShader(shading); });
        if (program == nullptr) break;
        SkyPassState();
        program->Use();
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
    }
    case WarmPass::Water: {
        const auto side = static_cast<WaterSide>(step.variant);
        GlProgram* program = Variant(waterPrograms_[step.variant], "water", WaterVertexShader(),
                                     [side] { return WaterFragmentShader(side); });
        if (program == nullptr) break;
        WaterPassState();
        program->Use();
        glBindTexture(GL_TEXTURE_2D, warmTexture_);
        glBindVertexArray(waterGrid_.vao);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
        break;
    }
    case WarmPass::Particles: {
        GlProgram* program = ParticleProgram();
        if (program == nullptr) break;
        ParticlePassState();
        SetBlend(step.blend);
        program->Use();
        glBindTexture(GL_TEXTURE_2D, warmTexture_);
        glBindVertexArray(streamVao_);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
        const StreamVertex none[3]{};
        glBufferData(GL_ARRAY_BUFFER, sizeof none, none, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
    }
    case WarmPass::Picture:
        DrawPicture(picture);   // inside the empty scissor box
        break;
    case WarmPass::SolidUi: {
        GlProgram* program = UiProgram(UiShape::Plain, UiFill::Solid);
        if (program == nullptr) break;
        UiPassState();
        program->Use();
        glBindTexture(GL_TEXTURE_2D, fontTexture_);
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        const std::array<char, 3 * sizeof(UiVertex)> none{};
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(none.size()), none.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        break;
    }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Result<> GlRenderer::CheckEveryProgram() const {
    auto check = [&](const char* name, std::string_view vertex, const std::string& fragment) -> Result<> {
        Result<std::unique_ptr<GlProgram>> built = GlProgram::Build(settings_.api, name, vertex, fragment);
        if (!built) return Failure{built.error()};
        return {};
    };
    for (int i = 0; i < kMeshShadingCount; ++i) {
        const auto shading = static_cast<MeshShading>(i);
        if (Result<> r = check("mesh", MeshVertexShader(shading), MeshFragmentShader(shading)); !r) return r;
    }
    if (Result<> r = check("particle", ParticleVertexShader(), std::string(ParticleFragmentShader())); !r) return r;
    for (int i = 0; i < kSkyShadingCount; ++i) {
        if (Result<> r = check("sky", SkyVertexShader(), SkyFragmentShader(static_cast<SkyShading>(i))); !r) return r;
    }
    for (int i = 0; i < kWaterSideCount; ++i) {
        if (Result<> r = check("water", WaterVertexShader(), WaterFragmentShader(static_cast<WaterSide>(i))); !r) return r;
    }
    if (Result<> r = check("picture", PictureVertexShader(), std::string(PictureFragmentShader())); !r) return r;
    for (int f = 0; f < kUiFillCount; ++f) {
        for (int i = 0; i < kUiShapeCount; ++i) {
            const auto shape = static_cast<UiShape>(i);
            const auto fill = static_cast<UiFill>(f);
            if (Result<> r = check("ui", UiVertexShader(shape), UiFragmentShader(shape, fill)); !r) return r;
        }
    }
    return {};
}

ImageData GlRenderer::ReadPixels() {
    if (!hasFrame_) return {};
    ImageData image(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.framebuffer);
    // In direct mode final_ is the window, whose back buffer holds the frame until the buffers are
    // swapped, so the read has to come before that.
    if (direct_) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> rows(image.pixels.size());
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows start at the bottom; ImageData starts at the top.
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    // With 3 rows, image row 0 takes GL row 2, row 1 takes row 1 and row 2 takes row 0.
    for (int y = 0; y < height_; ++y) {
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height_ - 1 - y) * stride),
                    stride, image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride));
    }
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

glm::vec2 GlRenderer::MeasureText(std::string_view text, float fontSize) const { return font_->Measure(text, fontSize); }

GlProgram* GlRenderer::Variant(LazyProgram& slot, const char* name, std::string_view vertex,
                               const std::function<std::string()>& fragment) {
    if (slot.program || slot.failed) return slot.program.get();
    Result<std::unique_ptr<GlProgram>> built = GlProgram::Build(settings_.api, name, vertex, fragment());
    if (!built) {
        Log::Error("Renderer: " + built.error());   // once: the pass is left out from then on
        slot.failed = true;
        return nullptr;
    }
    slot.program = std::move(*built);
    return slot.program.get();
}

// The program must be in use. Uniform values stay with their program, so DrawItems calls this once
// per program and pass.
void GlRenderer::SetSceneUniforms(GlProgram& program, const RenderFrame& frame) {
    program.Set("uViewProj", viewProjection_);
    program.Set("uCameraPos", frame.camera.position);
    // The frame gives the direction the light travels in; the shader gets the way towards the sun.
    // A zero direction counts as a sun overhead.
    program.Set("uSunDir", SafeNormalize(-frame.sun.direction, glm::vec3(0.0f, 1.0f, 0.0f)));
    program.Set("uSunColour", frame.sun.colour * frame.sun.intensity);
    program.Set("uAmbient", frame.ambient);
    // Zeroed because all four slots are uploaded whatever the count. With 6 lights in the frame
    // the first 4 are used and the rest dropped.
    glm::vec4 positions[4]{};
    glm::vec3 colours[4]{};
    const int count = std::min(static_cast<int>(frame.pointLights.size()), 4);
    for (int i = 0; i < count; ++i) {
        const PointLight& light = frame.pointLights[static_cast<std::size_t>(i)];
        positions[i] = glm::vec4(light.position, light.range);
        colours[i] = light.colour * light.intensity;
    }
    program.Set("uPointCount", count);
    program.SetArray("uPointPosRange", positions, 4);
    program.SetArray("uPointColour", colours, 4);
    if (frame.underwater.active) {
        // x picks the kind of fog: 2 under water, with its density in w, 1 for distance fog from y
        // to z, 0 for none. Under water this replaces the frame's own fog.
        program.Set("uFog", glm::vec4(2.0f, 0.0f, 0.0f, std::max(frame.underwater.fogDensity, 0.0f)));
        program.Set("uFogColour", frame.underwater.fogColour);
        program.Set("uTint", frame.underwater.tint);
    } else {
        program.Set("uFog", glm::vec4(frame.fog.enabled ? 1.0f : 0.0f, frame.fog.startDistance, frame.fog.endDistance, 0.0f));
        program.Set("uFogColour", frame.fog.colour);
        program.Set("uTint", glm::vec3(1.0f));
    }
}

void GlRenderer::DrawSky(const RenderFrame& frame) {
    SkyPassState();
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    const glm::vec3 sunTowards = SafeNormalize(frame.sky.sunDirection, glm::vec3(0.0f, 1.0f, 0.0f));
    const float sunCos = std::cos(glm::radians(std::clamp(frame.sky.sunSizeDegrees, 0.0f, 45.0f)));
    SkyShading shading = SkyShading::Underwater;
    if (!frame.underwater.active) {
        shading = SunCanShow(frame.camera, aspect, sunTowards, frame.sky.sunColour, sunCos) ? SkyShading::OpenWithSun
                                                                                           : SkyShading::Open;
    }
    GlProgram* built = Variant(skyPrograms_[static_cast<int>(shading)], "sky", SkyVertexShader(),
                               [&] { return SkyFragmentShader(shading); });
    if (built == nullptr) return;
    GlProgram& program = *built;
    program.Use();
    CameraView rotationOnly = frame.camera;
    rotationOnly.position = glm::vec3(0.0f);
    program.Set("uInverseViewProj", glm::inverse(rotationOnly.ViewProjection(aspect)));
    program.Set("uZenith", frame.sky.zenithColour);
    program.Set("uHorizon", frame.sky.horizonColour);
    program.Set("uGround", frame.sky.groundColour);
    program.Set("uSunTowards", sunTowards);
    program.Set("uSunColour", frame.sky.sunColour);
    program.Set("uSunCos", sunCos);
    program.Set("uFogColour", frame.underwater.fogColour);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);   // one triangle over the screen
}

void GlRenderer::DrawItems(const RenderFrame& frame, bool transparent) {
    std::vector<const DrawItem*> items;
    const auto planes = FrustumPlanes(viewProjection_);
    for (const DrawItem& item : frame.items) {
        const auto found = meshes_.find(item.mesh.id);
        if (found == meshes_.end()) continue;
        if ((item.material.blend != BlendMode::Opaque) != transparent) continue;
        // Whole meshes out of view cost vertex work on a software rasteriser all the same.
        const float scale = LargestAxisScale(item.model);
        const glm::vec3 centre = glm::vec3(item.model * glm::vec4(found->second.centre, 1.0f));
        if (SphereOutside(planes, centre, found->second.radius * scale)) continue;
        items.push_back(&item);
    }
    if (items.empty()) return;
    if (transparent) {
        const glm::vec3 eye = frame.camera.position;
        std::stable_sort(items.begin(), items.end(), [&](const DrawItem* a, const DrawItem* b) {
            return glm::distance(glm::vec3(a->model[3]), eye) > glm::distance(glm::vec3(b->model[3]), eye);
        });
    }
    SceneDepth(!transparent);
    glActiveTexture(GL_TEXTURE0);
    // Items stay in their order (coplanar faces resolve by it); the program changes only
    // where the shading does, and each program gets the scene's uniforms once.
    bool sceneSet[kMeshShadingCount] = {};
    GlProgram* current = nullptr;
    for (const DrawItem* item : items) {
        const Material& m = item->material;
        const GLuint texture = TextureOrWhite(m.texture);
        const bool glossy = !m.unlit && m.specular >= kMeshPixelHighlight;
        MeshShading shading = glossy ? MeshShading::TexturedGlossy : MeshShading::Textured;
        if (texture == whiteTexture_) shading = glossy ? MeshShading::PlainGlossy : MeshShading::Plain;
        const int index = static_cast<int>(shading);
        GlProgram* program = MeshProgram(shading);
        if (program == nullptr) continue;
        if (program != current) {
            program->Use();
            current = program;
            if (!sceneSet[index]) {
                SetSceneUniforms(*program, frame);
                program->Set("uTexture", 0);
                sceneSet[index] = true;
            }
        }
        SetBlend(m.blend);
        glEnable(GL_CULL_FACE);
        program->Set("uModel", item->model);
        program->Set("uNormalMatrix", glm::inverseTranspose(glm::mat3(item->model)));
        program->Set("uUvScale", m.uvScale);
        program->Set("uUvOffset", m.uvOffset);
        program->Set("uBaseColour", m.baseColour);
        program->Set("uEmissive", m.emissive);
        program->Set("uSpecular", m.specular);
        program->Set("uShininess", std::max(m.shininess, 1.0f));
        program->Set("uUnlit", m.unlit ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, texture);
        const GpuMesh& gpu = meshes_.at(item->mesh.id);
        glBindVertexArray(gpu.vao);
        if (m.doubleSided) {
            // The back faces first, lit as seen from behind; a see-through part's far side
            // then blends under its near side.
            glCullFace(GL_FRONT);
            program->Set("uFlip", -1.0f);
            glDrawElements(GL_TRIANGLES, gpu.indexCount, gpu.indexType, nullptr);
        }
        glCullFace(GL_BACK);
        program->Set("uFlip", 1.0f);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, gpu.indexType, nullptr);
        ++itemsDrawn_;
    }
}

void GlRenderer::DrawWater(const RenderFrame& frame) {
    const WaterSurface& water = frame.water;
    if (!water.enabled) return;
    WaterPassState();
    glm::vec4 waves[kWaveCount];
    glm::vec3 amplitudes(0.0f);
    float reach = 0.0f;   // how far the waves move the surface from its rest height
    const auto shape = WavesOf(water);
    for (int i = 0; i < kWaveCount; ++i) {
        const Wave& w = shape[static_cast<std::size_t>(i)];
        waves[i] = glm::vec4(w.direction, w.number, w.angularSpeed);
        amplitudes[i] = w.amplitude;
        reach += std::abs(w.amplitude);
    }
    // A pixel lies between its triangle's corners, all within the waves' reach; the
    // margin covers rounding. Only a camera within the band asks per pixel.
    const float band = reach + 0.01f;
    const float above = frame.camera.position.y - water.height;
    const WaterSide side = above > band ? WaterSide::Above : above < -band ? WaterSide::Below : WaterSide::Either;
    GlProgram* built = Variant(waterPrograms_[static_cast<int>(side)], "water", WaterVertexShader(),
                               [&] { return WaterFragmentShader(side); });
    if (built == nullptr) return;
    GlProgram& program = *built;
    program.Use();
    SetSceneUniforms(program, frame);
    program.SetArray("uWave", waves, kWaveCount);
    program.Set("uWaveAmp", amplitudes);
    program.Set("uTime", water.timeSeconds);
    program.Set("uArea", glm::vec4(water.centre, water.size));
    program.Set("uHeight", water.height);
    program.Set("uTexScale", water.textureScale);
    program.Set("uTexOffset", water.textureOffset);
    program.Set("uShallow", water.shallowColour);
    program.Set("uDeep", water.deepColour);
    program.Set("uSkyColour", frame.sky.horizonColour);
    program.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureOrWhite(water.texture));
    glBindVertexArray(waterGrid_.vao);
    glDrawElements(GL_TRIANGLES, waterGrid_.indexCount, GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::DrawParticles(const RenderFrame& frame) {
    if (frame.particles.empty()) return;
    GlProgram* program = ParticleProgram();
    if (program == nullptr) return;
    ParticlePassState();
    program->Use();
    program->Set("uViewProj", viewProjection_);
    program->Set("uTint", frame.underwater.active ? frame.underwater.tint : glm::vec3(1.0f));
    program->Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    const glm::vec3 right = frame.camera.Right();
    const glm::vec3 up = frame.camera.Up();
    std::vector<StreamVertex> vertices;
    for (const ParticleBatch& batch : frame.particles) {
        if (batch.particles.empty()) continue;
        vertices.clear();
        for (const Particle& p : batch.particles) {
            const float angle = glm::radians(p.rotationDegrees);
            const float c = std::cos(angle) * p.size * 0.5f;
            const float s = std::sin(angle) * p.size * 0.5f;
            const glm::vec3 axisX = right * c + up * s;
            const glm::vec3 axisY = -right * s + up * c;
            const StreamVertex topLeft{p.position - axisX + axisY, {0.0f, 0.0f}, p.colour};
            const StreamVertex topRight{p.position + axisX + axisY, {1.0f, 0.0f}, p.colour};
            const StreamVertex bottomLeft{p.position - axisX - axisY, {0.0f, 1.0f}, p.colour};
            const StreamVertex bottomRight{p.position + axisX - axisY, {1.0f, 1.0f}, p.colour};
            vertices.insert(vertices.end(), {topLeft, topRight, bottomLeft, bottomLeft, topRight, bottomRight});
        }
        SetBlend(batch.blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Alpha);
        glBindTexture(GL_TEXTURE_2D, TextureOrWhite(batch.texture));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(StreamVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    }
}

// Onto the bound full-size target.
void GlRenderer::DrawPicture(GLuint picture) {
    GlProgram* program = Variant(pictureProgram_, "picture", PictureVertexShader(),
                                 [] { return std::string(PictureFragmentShader()); });
    if (program == nullptr) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    SetBlend(BlendMode::Opaque);
    program->Use();
    program->Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture);
    glBindVertexArray(emptyVao_);
    // emptyVao_ has no attributes, so the vertex shader has to make the six corners of the two
    // triangles itself.
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void GlRenderer::DrawUi(const RenderFrame& frame) {
    const auto& items = frame.ui.Items();
    if (items.empty()) return;
    UiPassState();
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);

    std::vector<UiVertex> vertices;
    std::vector<GlyphQuad> glyphs;
    GLuint runTexture = 0;
    UiShape runShape = UiShape::Plain;
    UiFill runFill = UiFill::Textured;
    GlProgram* current = nullptr;
    const UiLayerItem* runItem = nullptr;
    auto flush = [&]() {
        if (vertices.empty() || runItem == nullptr) return;
        GlProgram* program = UiProgram(runShape, runFill);
        if (program == nullptr) {
            vertices.clear();
            return;
        }
        if (program != current) {
            program->Use();
            program->Set("uScreenSize", glm::vec2(static_cast<float>(width_), static_cast<float>(height_)));
            if (runFill == UiFill::Textured) program->Set("uTexture", 0);
            current = program;
        }
        if (runItem->clipped) {
            glEnable(GL_SCISSOR_TEST);
            const UiLayerClip& c = runItem->clip;
            const int x = static_cast<int>(std::floor(c.position.x));
            const int top = static_cast<int>(std::floor(c.position.y));
            const int w = std::max(static_cast<int>(std::ceil(c.size.x)), 0);
            const int h = std::max(static_cast<int>(std::ceil(c.size.y)), 0);
            glScissor(x, height_ - top - h, w, h);   // GL counts rows from the bottom
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, runTexture);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        vertices.clear();
    };
    auto sameClip = [](const UiLayerItem& a, const UiLayerItem& b) {
        return a.clipped == b.clipped &&
               (!a.clipped || (a.clip.position == b.clip.position && a.clip.size == b.clip.size));
    };
    auto run = [&](const UiLayerItem& item, GLuint texture, UiShape shape, UiFill fill) {
        if (runItem == nullptr || texture != runTexture || shape != runShape || fill != runFill || !sameClip(*runItem, item)) {
            flush();
            runTexture = texture;
            runShape = shape;
            runFill = fill;
            runItem = &item;
        }
    };
    const bool solidReady = uiPrograms_[static_cast<int>(UiFill::Solid)][static_cast<int>(UiShape::Plain)].program != nullptr;

    for (const UiLayerItem& item : items) {
        const auto* rect = std::get_if<UiLayerRect>(&item.shape);
        // A fully transparent image (a fade panel at rest) would still be blended over
        // every pixel it covers.
        const float alpha = rect != nullptr ? rect->colour.a : std::get<UiLayerText>(item.shape).colour.a;
        if (alpha < 0.5f / 255.0f) continue;
        if (rect == nullptr) {
            run(item, fontTexture_, UiShape::Plain, UiFill::Textured);
            const UiLayerText& text = std::get<UiLayerText>(item.shape);
            glyphs.clear();
            font_->Layout(text, glyphs);
            for (const GlyphQuad& g : glyphs) {
                const glm::vec4 shape(0.0f);
                const UiVertex a{g.topLeft, g.uvTopLeft, text.colour, shape, 0.0f};
                const UiVertex b{{g.bottomRight.x, g.topLeft.y}, {g.uvBottomRight.x, g.uvTopLeft.y}, text.colour, shape, 0.0f};
                const UiVertex c{{g.topLeft.x, g.bottomRight.y}, {g.uvTopLeft.x, g.uvBottomRight.y}, text.colour, shape, 0.0f};
                const UiVertex d{g.bottomRight, g.uvBottomRight, text.colour, shape, 0.0f};
                vertices.insert(vertices.end(), {a, b, c, c, b, d});
            }
            continue;
        }
        // A rect without a texture samples the atlas's solid block: white, like the white
        // texture, so small panels and text stay one draw and one shader variant (on the
        // software rasteriser each texture format and filter is code of its own); rounded,
        // round and large ones are drawn without a texture.
        GLuint texture = TextureOrWhite(rect->texture);
        const bool solid = texture == whiteTexture_;
        if (solid) texture = fontTexture_;
        const UiShape shape = rect->ellipse ? UiShape::Ellipse
                              : rect->cornerRadius > 0.0f ? UiShape::Rounded
                                                         : UiShape::Plain;
        const float area = rect->size.x * rect->size.y;
        UiFill fill = UiFill::Textured;
        if (solid && (shape != UiShape::Plain || (solidReady && area >= kSolidRunArea))) fill = UiFill::Solid;
        // A whole texture stretched over a large rect, not minified (so only its first level
        // is sampled), whose inside is one colour: that part is drawn as a plain colour. The
        // split falls where the filter's footprint leaves the one-colour texels, so every
        // pixel comes out as before.
        const Interior* inside = nullptr;
        if (!solid && solidReady && shape == UiShape::Plain && area >= kSolidRunArea && rect->uvMin == glm::vec2(0.0f) &&
            rect->uvMax == glm::vec2(1.0f)) {
            const auto found = interiors_.find(rect->texture.id);
            if (found != interiors_.end() && rect->size.x >= static_cast<float>(found->second.width) &&
                rect->size.y >= static_cast<float>(found->second.height)) {
                inside = &found->second;
            }
        }
        run(item, texture, shape, fill);
        const glm::vec2 half = rect->size * 0.5f;
        const glm::vec2 centre = rect->position + half;
        const float angle = glm::radians(rect->rotationDegrees);
        const glm::vec2 axisX(std::cos(angle), std::sin(angle));   // y down: positive turns clockwise
        const glm::vec2 axisY(-axisX.y, axisX.x);
        // s, t from -1 to 1 across the rect, left to right and top to bottom.
        auto corner = [&](float sx, float sy, const glm::vec4& colour, bool plain) {
            const glm::vec2 local(sx * half.x, sy * half.y);
            const glm::vec2 along((sx + 1.0f) * 0.5f, (sy + 1.0f) * 0.5f);
            const glm::vec2 uv = plain ? font_->SolidUv() : rect->uvMin * (1.0f - along) + rect->uvMax * along;
            return UiVertex{centre + axisX * local.x + axisY * local.y, uv, colour, glm::vec4(local, half),
                            rect->cornerRadius};
        };
        auto quad = [&](float s0, float t0, float s1, float t1, const glm::vec4& colour, bool plain) {
            const UiVertex a = corner(s0, t0, colour, plain);
            const UiVertex b = corner(s1, t0, colour, plain);
            const UiVertex c = corner(s0, t1, colour, plain);
            const UiVertex d = corner(s1, t1, colour, plain);
            vertices.insert(vertices.end(), {a, b, c, c, b, d});
        };
        if (inside == nullptr) {
            quad(-1.0f, -1.0f, 1.0f, 1.0f, rect->colour, solid || fill == UiFill::Solid);
            continue;
        }
        // A linear sample at texel coordinate u * width - 0.5 reads the texels either side.
        const float s[4] = {-1.0f, (static_cast<float>(inside->x0) + 0.5f) / static_cast<float>(inside->width) * 2.0f - 1.0f,
                            (static_cast<float>(inside->x1) + 0.5f) / static_cast<float>(inside->width) * 2.0f - 1.0f, 1.0f};
        const float t[4] = {-1.0f, (static_cast<float>(inside->y0) + 0.5f) / static_cast<float>(inside->height) * 2.0f - 1.0f,
                            (static_cast<float>(inside->y1) + 0.5f) / static_cast<float>(inside->height) * 2.0f - 1.0f, 1.0f};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i != 1 || j != 1) quad(s[i], t[j], s[i + 1], t[j + 1], rect->colour, false);
            }
        }
        run(item, fontTexture_, UiShape::Plain, UiFill::Solid);
        quad(s[1], t[1], s[2], t[2], rect->colour * inside->colour, true);
    }
    flush();
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace dp
