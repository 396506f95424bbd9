/*
 * Checks the generated images pixel by pixel: listed names give valid, varied pictures, tiling
 * surfaces join at their edges, and sprites and the game icon are solid and clear in the right
 * places. The tiling test measures a picture against itself, so it needs no new limits when a
 * surface is repainted. The sprite and icon tests sample chosen points instead, so moving a shape
 * can fail them.
 */
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "game/art/Textures.h"

namespace dp::game {
namespace {

// Sum of the four channel differences, from 0 to 1020. The 8-bit channels are promoted to int
// before the subtraction, so 10 - 20 is -10 and does not wrap to 246.
int Difference(glm::u8vec4 a, glm::u8vec4 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

TEST(TexturesTest, EveryNamedTextureExistsAndUnknownNamesGiveNothing) {
    for (std::string_view name : TextureNames()) {
        const ImageData image = TextureByName(name);
        EXPECT_EQ(CheckImage(image), "") << name;
        // Not blank: some pixel differs from the first one.
        bool varied = false;
        // A pixel is four bytes, so i % 4 finds the same channel in the first pixel.
        for (std::size_t i = 4; i < image.pixels.size() && !varied; ++i) varied = image.pixels[i] != image.pixels[i % 4];
        EXPECT_TRUE(varied) << name;
    }
    EXPECT_TRUE(TextureByName("NoSuchTexture").IsEmpty());
}

TEST(TexturesTest, TiledSurfacesJoinAcrossTheirEdges) {
    // Across the wrap, neighbours may differ no more than neighbours inside the picture do.
    for (const ImageData& image : {WaterTexture(), TilesTexture(), NetTexture()}) {
        long inside = 0;
        int worstInsideStep = 0;
        long seam = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 1; x < image.width; ++x) {
                const int step = Difference(image.At(x - 1, y), image.At(x, y));
                inside += step;
                worstInsideStep = std::max(worstInsideStep, step);
            }
            seam += Difference(image.At(image.width - 1, y), image.At(0, y));
        }
        // Each row has width - 1 pairs of neighbours. This horizontal mean is also the yardstick
        // for the vertical seam below.
        const double insideMean = static_cast<double>(inside) / (image.height * (image.width - 1));
        const double seamMean = static_cast<double>(seam) / image.height;
        // With an inside mean of 4 the seam may average 14. The added 2.0 gives a nearly flat
        // picture some room.
        EXPECT_LE(seamMean, insideMean * 3.0 + 2.0) << image.width;
        long verticalSeam = 0;
        for (int x = 0; x < image.width; ++x) verticalSeam += Difference(image.At(x, image.height - 1), image.At(x, 0));
        EXPECT_LE(static_cast<double>(verticalSeam) / image.width, insideMean * 3.0 + 2.0);
    }
}

TEST(TexturesTest, SpritesAndIconsAreSolidInTheMiddleAndClearAtTheCorners) {
    const ImageData pictures[] = {SoftCircleSprite(), DropletSprite(), SparkleSprite(), FireworkSparkSprite(),
                                  CoinIcon(), StarIcon(), HeartIcon(), ArrowIcon(), LockIcon(), PanelSprite()};
    for (const ImageData& image : pictures) {
        EXPECT_GT(image.At(image.width / 2, image.height * 6 / 10).a, 100) << image.width;
        // Index 9 is PanelSprite, which is exempt from the clear-corner check. The exemption goes
        // by position, so inserting a picture before it means changing the index.
        if (&image != &pictures[9]) {
            EXPECT_EQ(image.At(0, 0).a, 0) << "corner of sprite " << (&image - pictures);
        }
    }
    // The bubble is a ring: clear-ish centre, solid rim.
    const ImageData bubble = BubbleRingSprite();
    // Fixed pixels: (32, 40) lies inside the ring and (58, 32) on its rim, so a change of sprite
    // size or ring radius needs new points.
    EXPECT_LT(bubble.At(32, 40).a, 100);
    EXPECT_GT(bubble.At(32 + 26, 32).a, 150);
    // Generation is deterministic.
    EXPECT_EQ(WaterTexture().pixels, WaterTexture().pixels);
}

// The desktop and the window show this at every size from 16 pixels: a clear-cornered tile
// of sky over water with the grey dolphin on it, at the asked size.
TEST(TexturesTest, GameIconIsADolphinOverWaterOnARoundedTileAtEverySize) {
    const glm::u8vec4 back{0x6F, 0x8F, 0xA8, 255};  // the classic dolphin's back
    for (const int size : {16, 32, 48, 64, 128, 256, 512}) {
        const ImageData icon = GameIcon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        EXPECT_EQ(icon.At(0, 0).a, 0) << size;
        EXPECT_EQ(icon.At(size - 1, size - 1).a, 0) << size;
        // The sample points scale with the icon: (2, 3) and (8, 14) at size 16, (64, 65) and (256,
        // 460) at size 512.
        const glm::u8vec4 sky = icon.At(size / 8, size / 8 + 1);
        const glm::u8vec4 sea = icon.At(size / 2, size * 9 / 10);
        EXPECT_EQ(sky.a, 255) << size;
        EXPECT_EQ(sea.a, 255) << size;
        EXPECT_GT(sky.b, sky.r) << size;
        EXPECT_GT(sea.b, sea.r) << size;
        EXPECT_LT(sea.r + sea.g + sea.b, sky.r + sky.g + sky.b) << "the water is deeper than the sky, " << size;
        // Counts pixels close to the back colour. One fortieth of the tile means more than 6
        // pixels at size 16 and more than 6553 at size 512.
        long dolphin = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) dolphin += Difference(icon.At(x, y), back) < 24 ? 1 : 0;
        EXPECT_GT(dolphin, static_cast<long>(size) * size / 40) << "the dolphin covers a good part of the tile, " << size;
    }
    EXPECT_EQ(GameIcon(64).pixels, GameIcon(64).pixels);
}

}  // namespace
}  // namespace dp::game
