#include "engine/render/gl/ShaderSources.h"

namespace dp {

namespace {

// Sun, hemisphere ambient, up to four point lights, fog and the under-water tint. Fog mode
// in uFog.x: 0 none, 1 linear (start uFog.y, end uFog.z), 2 exponential (density uFog.w).
// Both stages declare these, so ES sees the same (highp) precision on each side.
constexpr std::string_view kLighting = R"(
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPosRange[4];
uniform vec3 uPointColour[4];
uniform vec4 uFog;
uniform vec3 uFogColour;
uniform vec3 uTint;

// What multiplies the albedo: ambient, sun and point lights, without the highlight.
vec3 LightIncoming(vec3 n, vec3 world) {
    // Sky-lit from above, sea-lit from below: keeps shaded sides colourful instead of grey.
    vec3 ambient = uAmbient * mix(0.75, 1.15, n.y * 0.5 + 0.5);
    float lambert = max(dot(n, uSunDir), 0.0);
    // Soft wrap so the terminator is not a hard cartoon line.
    float wrapped = max((dot(n, uSunDir) + 0.3) / 1.3, 0.0);
    vec3 light = ambient + uSunColour * mix(lambert, wrapped, 0.5);
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 toLight = uPointPosRange[i].xyz - world;
        float d = length(toLight);
        float falloff = clamp(1.0 - d / max(uPointPosRange[i].w, 0.001), 0.0, 1.0);
        light += uPointColour[i] * max(dot(n, toLight / max(d, 0.0001)), 0.0) * falloff * falloff;
    }
    return light;
}

// The sun's highlight, added on top of the lit albedo.
vec3 SunHighlight(vec3 n, vec3 world, float specular, float shininess) {
    if (dot(n, uSunDir) <= 0.0) return vec3(0.0);
    vec3 h = normalize(uSunDir + normalize(uCameraPos - world));
    return uSunColour * (pow(max(dot(n, h), 0.0), shininess) * specular);
}

float FogAmount(vec3 world) {
    float d = length(world - uCameraPos);
    if (uFog.x > 1.5) return 1.0 - exp(-uFog.w * d);
    if (uFog.x > 0.5) return clamp((d - uFog.y) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0);
    return 0.0;
}
)";

// Light per vertex: a software rasteriser pays for every pixel, and the meshes are fine
// enough that diffuse light and fog show no difference. Glossy materials keep their
// highlight per pixel, where its shape shows; on matte ones the faint sheen per vertex is
// enough. Everything that does not need the pixel is folded per vertex into what multiplies
// the texture (vScale) and what adds to it (vAdd: emissive, the sheen, the fog), so a
// triangle carries few values and a pixel does one multiply-add. A double-sided part is
// drawn twice, back faces with the normal turned round, so no vertex carries the light of
// both sides. MESH_HIGHLIGHT: 0 per vertex, 1 per pixel.
constexpr std::string_view kMeshVertexMain = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec2 uUvScale;
uniform vec2 uUvOffset;
uniform vec4 uBaseColour;
uniform vec3 uEmissive;
uniform float uSpecular;
uniform float uShininess;
uniform int uUnlit;
uniform float uFlip;   // -1 while drawing a double-sided part's back faces
out vec4 vScale;
out vec3 vAdd;
#if MESH_TEXTURED
out vec2 vUv;
#endif
#if MESH_HIGHLIGHT == 1
out vec4 vWorldKeep;   // the world position; how much of the colour the fog keeps in w
out vec3 vNormal;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal) * uFlip;
    vec4 albedo = uBaseColour * aColour;
    vec3 light = vec3(1.0);
    vec3 sheen = vec3(0.0);
    if (uUnlit == 0) {
        light = LightIncoming(n, world.xyz);
#if MESH_HIGHLIGHT == 0
        sheen = SunHighlight(n, world.xyz, uSpecular, uShininess);
#endif
    }
    float fog = FogAmount(world.xyz);
    float keep = 1.0 - fog;
    vScale = vec4(albedo.rgb * light * uTint * keep, albedo.a);
    vAdd = (sheen + uEmissive) * uTint * keep + uFogColour * fog;
#if MESH_TEXTURED
    vUv = aUv * uUvScale + uUvOffset;
#endif
#if MESH_HIGHLIGHT == 1
    vWorldKeep = vec4(world.xyz, keep);
    vNormal = n;
#endif
    gl_Position = uViewProj * world;
}
)";

constexpr std::string_view kMeshFragmentMain = R"(
in vec4 vScale;
in vec3 vAdd;
#if MESH_TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if MESH_HIGHLIGHT == 1
in vec4 vWorldKeep;
in vec3 vNormal;
uniform float uSpecular;
uniform float uShininess;
uniform int uUnlit;
#endif
out vec4 fragColour;
void main() {
#if MESH_TEXTURED
    vec4 texel = texture(uTexture, vUv);
    vec4 colour = vec4(texel.rgb * vScale.rgb + vAdd, texel.a * vScale.a);
#else
    vec4 colour = vec4(vScale.rgb + vAdd, vScale.a);
#endif
#if MESH_HIGHLIGHT == 1
    if (uUnlit == 0) {
        colour.rgb += SunHighlight(normalize(vNormal), vWorldKeep.xyz, uSpecular, uShininess) * uTint * vWorldKeep.w;
    }
#endif
    fragColour = colour;
}
)";

// Waves: uWave[i] = (direction x, direction z, wave number, angular speed), amplitude in uWaveAmp[i].
constexpr std::string_view kWaves = R"(
uniform highp vec4 uWave[3];
uniform highp vec3 uWaveAmp;
uniform highp float uTime;
// Height offset and its x, z slopes at a world x, z. Both stages use these uniforms, and
// GLSL ES wants a uniform's precision to match across stages, hence the explicit highp.
highp vec3 WaveSum(highp vec2 p) {
    highp vec3 sum = vec3(0.0);
    for (int i = 0; i < 3; ++i) {
        highp float phase = dot(uWave[i].xy, p) * uWave[i].z - uWave[i].w * uTime;
        highp float a = uWaveAmp[i];
        sum.x += a * sin(phase);
        sum.yz += a * cos(phase) * uWave[i].z * uWave[i].xy;
    }
    return sum;
}
)";

constexpr std::string_view kWaterVertexMain = R"(
layout(location = 0) in vec2 aGrid;
uniform vec4 uArea;      // centre x, centre z, size x, size z
uniform float uHeight;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vSlope;
out float vFog;
void main() {
    vec2 p = uArea.xy + aGrid * uArea.zw;
    vec3 wave = WaveSum(p);
    vWorld = vec3(p.x, uHeight + wave.x, p.y);
    vSlope = wave.yz;
    vFog = FogAmount(vWorld);
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// WATER_SIDE: 0 the camera may be on either side of parts of the surface, so each pixel
// tells; 1 it is above all of it; 2 below all of it. A software rasteriser pays for both
// sides of a branch on each pixel, so the one-sided variants leave the other side out.
constexpr std::string_view kWaterFragmentMain = R"(
in vec3 vWorld;
in vec2 vSlope;
in float vFog;
uniform sampler2D uTexture;
uniform vec2 uTexScale;
uniform vec2 uTexOffset;
uniform vec4 uShallow;
uniform vec4 uDeep;
uniform vec3 uSkyColour;
out vec4 fragColour;
void main() {
    vec2 uvA = vWorld.xz * uTexScale + uTexOffset;
    vec2 uvB = vWorld.xz * uTexScale * 1.7 - uTexOffset * 0.6 + vec2(0.37, 0.21);
    float detailA = texture(uTexture, uvA).r;
    float detailB = texture(uTexture, uvB).r;
    vec3 n = normalize(vec3(-vSlope.x + (detailA - 0.5) * 0.25, 1.0, -vSlope.y + (detailB - 0.5) * 0.25));
    vec3 v = normalize(uCameraPos - vWorld);
#if WATER_SIDE == 0
    bool below = uCameraPos.y < vWorld.y;
#else
    const bool below = WATER_SIDE == 2;
#endif
    if (below) n = -n;
    // Constant powers as products: pow is a log and an exp per pixel.
    float rim = 1.0 - max(dot(n, v), 0.0);
    float fresnel = rim * rim * rim;
    vec4 base = mix(uShallow, uDeep, clamp(fresnel * 1.4, 0.0, 1.0));
    vec3 colour = base.rgb * (uAmbient + uSunColour * 0.6);
    float detail = detailA * detailB;
    colour += vec3(0.9, 1.0, 1.0) * (detail * sqrt(detail) * 0.3);
    float alpha = base.a;
    if (below) {
        // Seen from below the surface is a bright, rippled ceiling.
        colour = mix(colour, uFogColour * 2.2, 0.5);
        alpha = 0.85;
    } else {
        colour = mix(colour, uSkyColour, fresnel * 0.55);
        vec3 h = normalize(uSunDir + v);
        float s = max(dot(n, h), 0.0);   // s^180 = s^128 s^32 s^16 s^4
        float s4 = s * s;
        s4 *= s4;
        float s16 = s4 * s4;
        s16 *= s16;
        float s32 = s16 * s16;
        float s128 = s32 * s32;
        s128 *= s128;
        colour += uSunColour * (s128 * s32 * s16 * s4 * 1.5);
        alpha = mix(alpha, 1.0, fresnel);
    }
    fragColour = vec4(mix(colour * uTint, uFogColour, vFog), alpha);
}
)";

// The far-plane point of a screen position is affine in it (the projection's w is the same
// all over the far plane), so the view ray is found per vertex and interpolates exactly.
constexpr std::string_view kSkyVertex = R"(
uniform mat4 uInverseViewProj;   // of the camera's rotation only
out vec3 vRay;
void main() {
    // One triangle that covers the screen.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = corner * 2.0 - 1.0;
    vec4 far = uInverseViewProj * vec4(ndc, 1.0, 1.0);
    vRay = far.xyz / far.w;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// SKY_KIND: 0 the open sky, 1 the open sky with the sun's disc and glow (where they can
// show on screen), 2 the view from under water. Variants rather than branches on a
// uniform: a software rasteriser shades both sides of a branch.
constexpr std::string_view kSkyFragmentMain = R"(
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunTowards;
uniform vec3 uSunColour;
uniform float uSunCos;
uniform vec3 uFogColour;
out vec4 fragColour;
void main() {
    vec3 dir = normalize(vRay);
#if SKY_KIND == 2
    // Light from the surface above, the deep below.
    vec3 colour = mix(uFogColour * 0.55, uFogColour * 1.5, clamp(dir.y * 0.5 + 0.5, 0.0, 1.0));
#else
    // Above the horizon towards the zenith, below it towards the far sea: one pow either way.
    bool up = dir.y >= 0.0;
    vec3 colour = mix(uHorizon, up ? uZenith : uGround, pow(abs(dir.y), up ? 0.55 : 0.3));
#if SKY_KIND == 1
    float d = max(dot(dir, uSunTowards), 0.0);
    float d16 = d * d;   // d^48 = d^32 d^16
    d16 *= d16;
    d16 *= d16;
    d16 *= d16;
    float glow = d16 * d16 * d16 * 0.35;
    vec3 sun = uSunColour * (glow + smoothstep(uSunCos - 0.0015, uSunCos, d));
    colour += up ? sun : vec3(0.0);
#endif
#endif
    fragColour = vec4(colour, 1.0);
}
)";

constexpr std::string_view kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

constexpr std::string_view kParticleFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform vec3 uTint;
out vec4 fragColour;
void main() {
    vec4 c = texture(uTexture, vUv) * vColour;
    fragColour = vec4(c.rgb * uTint, c.a);
}
)";

// The scene's picture onto the window, the texture as it is: a software rasteriser pays
// per pixel of the window for every value interpolated and every multiply, so this has
// none beyond the texture's coordinates (a fifth fewer instructions for the picture than
// the particles' tinted program, which drew it before).
constexpr std::string_view kPictureVertex = R"(
out vec2 vUv;
const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(0.0, 1.0),
                                 vec2(0.0, 1.0), vec2(1.0, 0.0), vec2(1.0, 1.0));
void main() {
    vec2 corner = kCorners[gl_VertexID];
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr std::string_view kPictureFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    fragColour = texture(uTexture, vUv);
}
)";

// aShape: x, y the pixel offset from the rect's centre before rotation; z, w its half size.
// aRadius: the corners' radius. Plain rects and text need neither.
constexpr std::string_view kUiVertexMain = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aShape;
layout(location = 4) in float aRadius;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColour;
#if UI_SHAPE != 0
out vec4 vShape;
out float vRadius;
#endif
void main() {
    vUv = aUv;
    vColour = aColour;
#if UI_SHAPE != 0
    vShape = aShape;
    vRadius = aRadius;
#endif
    vec2 ndc = vec2(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// UI_SHAPE 1 rounds the rect's corners, 2 fills the ellipse inside it; the edge is a pixel
// wide ramp of coverage. UI_SOLID 1: a plain colour, no texture to sample.
constexpr std::string_view kUiFragmentMain = R"(
in vec2 vUv;
in vec4 vColour;
#if UI_SHAPE != 0
in vec4 vShape;
in float vRadius;
#endif
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
#if UI_SOLID
    vec4 c = vColour;
#else
    vec4 c = texture(uTexture, vUv) * vColour;
#endif
#if UI_SHAPE == 2
    vec2 halfSize = max(vShape.zw, vec2(0.5));
    float d = (length(vShape.xy / halfSize) - 1.0) * min(halfSize.x, halfSize.y);
    c.a *= clamp(0.5 - d, 0.0, 1.0);
#elif UI_SHAPE == 1
    float r = min(vRadius, min(vShape.z, vShape.w));
    vec2 q = abs(vShape.xy) - vShape.zw + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
#endif
    fragColour = c;
}
)";

std::string Join(std::string_view a, std::string_view b) {
    std::string s(a);
    s += b;
    return s;
}

}  // namespace

std::string WithVersion(GlApi api, ShaderStage stage, std::string_view body) {
    std::string header;
    if (api == GlApi::Es30) {
        // highp in both stages: ES 3.0 requires it in fragment shaders, a software
        // rasteriser emulates mediump at extra cost, and uniforms shared by both stages
        // must agree on precision.
        (void)stage;
        header = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    } else {
        header = "#version 330 core\n";
    }
    return header + std::string(body);
}

namespace {

// A software rasteriser runs both sides of a branch on a uniform, so each variant leaves
// out what its materials never use: the texture fetch when there is no texture, the
// highlight per pixel on matte materials, the one per vertex on glossy ones.
std::string MeshDefines(MeshShading shading) {
    switch (shading) {
        case MeshShading::Plain: return "#define MESH_TEXTURED 0\n#define MESH_HIGHLIGHT 0\n";
        case MeshShading::PlainGlossy: return "#define MESH_TEXTURED 0\n#define MESH_HIGHLIGHT 1\n";
        case MeshShading::Textured: return "#define MESH_TEXTURED 1\n#define MESH_HIGHLIGHT 0\n";
        case MeshShading::TexturedGlossy: return "#define MESH_TEXTURED 1\n#define MESH_HIGHLIGHT 1\n";
    }
    return "#define MESH_TEXTURED 1\n#define MESH_HIGHLIGHT 1\n";
}

}  // namespace

std::string MeshVertexShader(MeshShading shading) {
    return Join(Join(MeshDefines(shading), kLighting), kMeshVertexMain);
}
std::string MeshFragmentShader(MeshShading shading) {
    return Join(Join(MeshDefines(shading), kLighting), kMeshFragmentMain);
}
std::string_view WaterVertexShader() {
    static const std::string source = Join(Join(kLighting, kWaves), kWaterVertexMain);
    return source;
}
std::string WaterFragmentShader(WaterSide side) {
    std::string defines = "#define WATER_SIDE " + std::to_string(static_cast<int>(side)) + "\n";
    return Join(Join(defines, Join(kLighting, kWaves)), kWaterFragmentMain);
}
std::string_view SkyVertexShader() { return kSkyVertex; }
std::string SkyFragmentShader(SkyShading shading) {
    return Join("#define SKY_KIND " + std::to_string(static_cast<int>(shading)) + "\n", kSkyFragmentMain);
}
std::string_view ParticleVertexShader() { return kParticleVertex; }
std::string_view ParticleFragmentShader() { return kParticleFragment; }
std::string_view PictureVertexShader() { return kPictureVertex; }
std::string_view PictureFragmentShader() { return kPictureFragment; }
std::string UiVertexShader(UiShape shape) {
    return Join("#define UI_SHAPE " + std::to_string(static_cast<int>(shape)) + "\n", kUiVertexMain);
}
std::string UiFragmentShader(UiShape shape, UiFill fill) {
    return Join("#define UI_SHAPE " + std::to_string(static_cast<int>(shape)) + "\n#define UI_SOLID " +
                    std::to_string(fill == UiFill::Solid ? 1 : 0) + "\n",
                kUiFragmentMain);
}

}  // namespace dp
