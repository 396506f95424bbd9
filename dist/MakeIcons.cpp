// Draws the game's icon with its own art code and writes it as PNGs for the desktop:
//   dp_make_icons OUT_DIR NAME SIZE...   ->   OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png
// Run by the build; the icon theme's folder layout is what install copies.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <stb_image_write.h>

#include "game/art/Textures.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUT_DIR NAME SIZE...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string name = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string_view text = argv[i];
        int size = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (ec != std::errc() || end != text.data() + text.size() || size < 16 || size > 1024) {
            std::fprintf(stderr, "%s: a size must be a whole number of pixels from 16 to 1024, got \"%s\"\n", argv[0], argv[i]);
            return 2;
        }
        const dp::ImageData icon = dp::game::GameIcon(size);
        const std::string label = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = out / label / "apps";
        std::error_code made;
        std::filesystem::create_directories(dir, made);
        const std::filesystem::path file = dir / (name + ".png");
        if (made || stbi_write_png(file.c_str(), icon.width, icon.height, 4, icon.pixels.data(), icon.width * 4) == 0) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], file.c_str());
            return 1;
        }
    }
    return 0;
}
