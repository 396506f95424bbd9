#include "app/Screenshot.h"

#include <stb_image_write.h>

#include "app/OutputFile.h"
#include "base/Text.h"

namespace dp::app {

namespace {

void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

bool WritePng(const std::filesystem::path& file, const ImageData& image, std::string* error) {
    if (image.IsEmpty()) {
        *error = "nothing drawn yet for screenshot " + OneLine(file.string(), kEchoedValueBytes);
        return false;
    }
    ImageData opaque = image;
    for (std::size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 255;
    // Encoded in memory and written whole, so a failed write leaves no half picture.
    std::string png;
    if (stbi_write_png_to_func(AppendBytes, &png, opaque.width, opaque.height, 4, opaque.pixels.data(), opaque.width * 4) == 0) {
        *error = "cannot encode screenshot " + OneLine(file.string(), kEchoedValueBytes);
        return false;
    }
    if (WriteWholeFile(file, png, error)) return true;
    *error = "screenshot: " + *error;
    return false;
}

}  // namespace dp::app
