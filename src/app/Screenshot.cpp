/*
 * Turns a picture into PNG bytes in memory, with alpha forced opaque on a copy, and hands them to
 * WriteWholeFile. An empty picture is refused first.
 */
#include "app/Screenshot.h"

#include <stb_image_write.h>

#include "app/OutputFile.h"
#include "base/Text.h"

namespace dp::app {

namespace {

// The encoder's callback: context is the string WritePng passes in, and appending works however
// many pieces arrive.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

Result<> WritePng(const std::filesystem::path& file, const ImageData& image) {
    if (image.IsEmpty()) return Failure{"nothing drawn yet for screenshot " + OneLine(file.string(), kEchoedValueBytes)};
    ImageData opaque = image;
    // Alpha is the fourth byte of each pixel: 3, 7, 11 and so on.
    for (std::size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 255;
    // Encoded in memory and written whole, so a failed write leaves no half picture.
    std::string png;
    if (stbi_write_png_to_func(AppendBytes, &png, opaque.width, opaque.height, 4, opaque.pixels.data(), opaque.width * 4) == 0) {
        return Failure{"cannot encode screenshot " + OneLine(file.string(), kEchoedValueBytes)};
    }
    if (Result<> written = WriteWholeFile(file, png); !written) return Failure{"screenshot: " + written.error()};
    return {};
}

}  // namespace dp::app
