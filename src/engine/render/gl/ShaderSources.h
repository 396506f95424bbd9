#pragma once
// GLSL sources shared by the desktop and phone profiles. Bodies are written in the subset
// that GLSL 3.30 core and GLSL ES 3.00 both accept; WithVersion prepends the header.

#include <string>
#include <string_view>

#include "engine/render/gl/GlWindow.h"

namespace dp {

enum class ShaderStage { Vertex, Fragment };

// "#version 330 core" or "#version 300 es" with the stage's default float precision.
std::string WithVersion(GlApi api, ShaderStage stage, std::string_view body);

// Mesh shader variants: the Plain ones have no texture, the Textured ones sample it; the
// Glossy ones take the sun's highlight per pixel, the others per vertex.
enum class MeshShading { Plain, PlainGlossy, Textured, TexturedGlossy };
constexpr int kMeshShadingCount = 4;
// Materials at least this glossy get their highlight per pixel (the Glossy variants).
constexpr float kMeshPixelHighlight = 0.3f;
std::string MeshVertexShader(MeshShading shading);
std::string MeshFragmentShader(MeshShading shading);
std::string_view WaterVertexShader();
// Water fragment variants by where the camera is: on either side of parts of the (waving)
// surface, so each pixel tells, or above or below all of it.
enum class WaterSide { Either, Above, Below };
constexpr int kWaterSideCount = 3;
std::string WaterFragmentShader(WaterSide side);
std::string_view SkyVertexShader();
// Sky fragment variants: the open sky without and with the sun's disc and glow, and the
// view from under water.
enum class SkyShading { Open, OpenWithSun, Underwater };
constexpr int kSkyShadingCount = 3;
std::string SkyFragmentShader(SkyShading shading);
std::string_view ParticleVertexShader();
std::string_view ParticleFragmentShader();
std::string_view PictureVertexShader();
std::string_view PictureFragmentShader();
// 2D layer variants by the shape a rect is cut to. Text and plain rects, most of what is
// drawn, need no distance to an edge, which a software rasteriser would otherwise work
// out for both shapes on every pixel.
enum class UiShape { Plain, Rounded, Ellipse };
constexpr int kUiShapeCount = 3;
// A plain colour needs no texture: on a software rasteriser the sample is most of what a
// large panel's pixel costs.
enum class UiFill { Textured, Solid };
constexpr int kUiFillCount = 2;
std::string UiVertexShader(UiShape shape);
std::string UiFragmentShader(UiShape shape, UiFill fill = UiFill::Textured);

}  // namespace dp
