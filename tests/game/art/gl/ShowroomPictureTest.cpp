// Renders the showroom at 1280 x 720 on the GL renderer, writes it as a PNG and checks the
// picture: sky at the top, water in the lower middle, a model at the centre.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "game/art/Showroom.h"
#include "support/TestGlWindow.h"

namespace dp::game {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

glm::vec3 MeanColour(const ImageData& image, int x0, int y0, int x1, int y1) {
    glm::dvec3 sum(0.0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) sum += glm::dvec3(glm::vec3(image.At(x, y)));
    }
    return glm::vec3(sum / static_cast<double>((x1 - x0) * (y1 - y0)));
}

TEST(ShowroomPictureTest, LooksLikeAMarineParkUnderTheSky) {
    test::TestGlWindow window = test::OpenTestGlWindow(kWidth, kHeight);
    if (!window.skip.empty()) GTEST_SKIP() << window.skip;
    ASSERT_TRUE(window.window) << window.error;
    Result<std::unique_ptr<GlRenderer>> made = GlRenderer::Create({});
    ASSERT_TRUE(made) << made.error();
    GlRenderer& renderer = **made;

    ImageData image;
    {
        Showroom showroom(renderer);
        ASSERT_EQ(showroom.FailedUploads(), 0);
        RenderFrame frame;
        showroom.Fill(frame, 4.0f, kWidth, kHeight);
        renderer.BeginFrame(kWidth, kHeight);
        renderer.Draw(frame);
        renderer.EndFrame();
        image = renderer.ReadPixels();
    }
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    std::random_device seed;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dp_showroom_" + std::to_string(seed()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path png = dir / "showroom.png";
    ASSERT_NE(stbi_write_png(png.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4), 0);
    EXPECT_GT(std::filesystem::file_size(png), 10000u);
    if (std::getenv("DP_KEEP_TEST_OUTPUT") != nullptr) {
        std::cout << "showroom picture: " << png << "\n";
    } else {
        std::filesystem::remove_all(dir);
    }

    // Not one flat colour: many distinct colours.
    std::vector<std::uint32_t> colours;
    for (int y = 0; y < kHeight; y += 3) {
        for (int x = 0; x < kWidth; x += 3) {
            const glm::u8vec4 p = image.At(x, y);
            colours.push_back((static_cast<std::uint32_t>(p.r) << 16) | (static_cast<std::uint32_t>(p.g) << 8) | p.b);
        }
    }
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    EXPECT_GT(colours.size(), 2000u);

    // Sky: blue over red in the top rows, away from the title text.
    const glm::vec3 sky = MeanColour(image, 300, 0, 500, 12);
    EXPECT_GT(sky.b, sky.r + 30.0f) << sky.r << " " << sky.g << " " << sky.b;
    EXPECT_GT(sky.b, 150.0f);
    // Water: blue-green, darker in red, in the lower middle.
    const glm::vec3 water = MeanColour(image, 560, 600, 720, 660);
    EXPECT_GT(water.b, water.r + 40.0f) << water.r << " " << water.g << " " << water.b;
    EXPECT_GT(water.g, water.r + 20.0f);
    // A model near the centre: many pixels unlike both the sky and the water.
    int modelPixels = 0;
    for (int y = kHeight / 2 - 60; y < kHeight / 2 + 60; ++y) {
        for (int x = kWidth / 2 - 80; x < kWidth / 2 + 80; ++x) {
            const glm::vec3 p(image.At(x, y));
            if (glm::distance(p, sky) > 60.0f && glm::distance(p, water) > 60.0f) ++modelPixels;
        }
    }
    EXPECT_GT(modelPixels, 1500);
}

}  // namespace
}  // namespace dp::game
