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

std::string_view MeshVertexShader();
std::string_view MeshFragmentShader();
std::string_view WaterVertexShader();
std::string_view WaterFragmentShader();
std::string_view SkyVertexShader();
std::string_view SkyFragmentShader();
std::string_view ParticleVertexShader();
std::string_view ParticleFragmentShader();
std::string_view UiVertexShader();
std::string_view UiFragmentShader();

}  // namespace dp
