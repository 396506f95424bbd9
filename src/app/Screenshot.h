#pragma once
// Writes a picture as a PNG file (top row first, RGBA8; alpha is written opaque so
// viewers show what the window showed).

#include <filesystem>
#include <string>

#include "base/Result.h"
#include "engine/render/ImageData.h"

namespace dp::app {

Result<> WritePng(const std::filesystem::path& file, const ImageData& image);

}  // namespace dp::app
