/*
 * Writes an image as an RGBA PNG, reporting an empty image or a failed write through the error
 * text, which must not be null.
 */
#include "app/Screenshot.h"

#include <stb_image_write.h>

namespace dp::app {

bool WritePng(const std::filesystem::path& file, const ImageData& image, std::string* error) {
    if (image.IsEmpty()) {
        *error = "nothing drawn yet for screenshot " + file.string();
        return false;
    }
    ImageData opaque = image;
    // Alpha is every fourth byte, starting at index 3; the caller's image stays untouched.
    for (std::size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 255;
    if (stbi_write_png(file.string().c_str(), opaque.width, opaque.height, 4, opaque.pixels.data(), opaque.width * 4) == 0) {
        *error = "cannot write screenshot " + file.string();
        return false;
    }
    return true;
}

}  // namespace dp::app
