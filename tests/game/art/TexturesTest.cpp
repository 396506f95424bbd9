/*
 * Checks generated pictures by reading their pixels, with no reference images to compare against.
 * One test looks every listed name up and wants a valid, non-uniform picture. The others call the
 * generator functions directly and measure what a renderer depends on: tiled surfaces that
 * continue across the wrap, and sprites whose alpha is high inside and zero at the corner.
 */
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "game/art/Textures.h"

namespace dp::game {
namespace {

// Sums the four channel distances, from 0 to 1020. The bytes promote to int before subtracting, so
// 10 - 250 gives -240 and not a wrapped byte.
int Difference(glm::u8vec4 a, glm::u8vec4 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

TEST(TexturesTest, EveryNamedTextureExistsAndUnknownNamesGiveNothing) {
    for (std::string_view name : TextureNames()) {
        const ImageData image = TextureByName(name);
        EXPECT_EQ(CheckImage(image), "") << name;
        // Not blank: some pixel differs from the first one.
        bool varied = false;
        // Starts at the second pixel; i % 4 selects the same channel of the first one, so byte 9
        // is compared with byte 1.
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
        const double insideMean = static_cast<double>(inside) / (image.height * (image.width - 1));
        const double seamMean = static_cast<double>(seam) / image.height;
        // The slack of 2 keeps a nearly flat picture from failing on rounding: an inside mean of 4
        // allows a seam mean of 14.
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
        // Index 9 is PanelSprite, the one picture whose corner alpha is left unchecked.
        if (&image != &pictures[9]) {
            EXPECT_EQ(image.At(0, 0).a, 0) << "corner of sprite " << (&image - pictures);
        }
    }
    // The bubble is a ring: clear-ish centre, solid rim.
    const ImageData bubble = BubbleRingSprite();
    EXPECT_LT(bubble.At(32, 40).a, 100);
    EXPECT_GT(bubble.At(32 + 26, 32).a, 150);
    // Generation is deterministic.
    EXPECT_EQ(WaterTexture().pixels, WaterTexture().pixels);
}

}  // namespace
}  // namespace dp::game
