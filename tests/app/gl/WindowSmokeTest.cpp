// Starts the game in a real window, renders the showroom for 300 frames on each context
// kind and checks the screenshot looks like the park: sky on top, water below, models.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "AppProcess.h"

namespace {

using dp::test::RunDolphinPark;
using dp::test::TempDir;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    struct Px { int r, g, b; };
    Px At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Fraction of pixels in [x0,x1) x [y0,y1) (fractions of the size) that pass `test`.
    template <class F>
    double Share(double x0, double y0, double x1, double y1, F test) const {
        int hits = 0, all = 0;
        for (int y = int(y0 * height); y < int(y1 * height); ++y)
            for (int x = int(x0 * width); x < int(x1 * width); ++x, ++all) hits += test(At(x, y)) ? 1 : 0;
        return all == 0 ? 0.0 : double(hits) / all;
    }
};

Picture Load(const std::filesystem::path& file) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 3);
    if (data == nullptr) return p;
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
    return p;
}

class WindowSmoke : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowSmoke, ShowroomLooksLikeThePark) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        GTEST_SKIP() << "no display (scripts/test runs this under a virtual X server)";
    TempDir dir(std::string("smoke-") + GetParam());
    // Plain sampling and no frame cap keep the software renderer's run short. The render
    // scale stays at 1: on a loaded machine the dynamic scale would soften the picture by
    // chance, and its own tests cover it. Other tests' windows open on the same screen and
    // take the focus, which would pause this run.
    std::ofstream(dir.path / "fast.toml") << "[graphics]\nmsaa = 0\nmin_render_scale = 1.0\n"
                                             "[window]\nvsync = false\nframe_cap = 0\npause_on_focus_loss = false\n"
                                             "[audio]\nenabled = false\n";
    const auto shot = dir.path / "shot.png";
    const auto run = RunDolphinPark(std::string(GetParam()) + " --scene Showroom --frames 300 --fixed-dt 0.0166667" +
                                        " --settings " + (dir.path / "fast.toml").string() + " --screenshot " +
                                        shot.string() + "@300 --data-dir " + (dir.path / "d").string(),
                                    // The system's D-Bus library, which SDL loads, keeps one
                                    // allocation to exit; leak checks belong to the unit tests.
                                    dir.path, "LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture p = Load(shot);
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);

    std::set<int> colours;
    for (int y = 0; y < p.height; y += 4)
        for (int x = 0; x < p.width; x += 4) {
            const auto c = p.At(x, y);
            colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
        }
    EXPECT_GT(colours.size(), 500u) << "the picture is (nearly) one flat colour";

    auto sky = [](Picture::Px c) { return c.b > 180 && c.b > c.r + 30 && c.g > c.r; };
    auto water = [](Picture::Px c) { return c.b > c.r + 40 && c.g > c.r + 20; };
    auto warm = [](Picture::Px c) { return c.r > c.b + 60; };  // gold coins, dolphins, fish, seats
    EXPECT_GT(p.Share(0.0, 0.0, 1.0, 0.02, sky), 0.9) << "top rows are not sky";
    EXPECT_GT(p.Share(0.2, 0.6, 0.8, 0.95, water), 0.7) << "the lower half is not water";
    EXPECT_GT(p.Share(0.3, 0.4, 0.6, 0.75, warm), 0.005) << "no model colours over the pool";
    EXPECT_GT(p.Share(0.0, 0.25, 1.0, 0.45, warm), 0.01) << "no stands or deck props";
}

INSTANTIATE_TEST_SUITE_P(Contexts, WindowSmoke, ::testing::Values("", "--gles"),
                         [](const auto& info) { return std::string(info.param).empty() ? "GL33Core" : "GLES30"; });

}  // namespace
