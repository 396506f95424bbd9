// The pool's walls between the water and the deck, seen from low over the water as the
// player sees them: the tiled wall must look the same with the deck and rim round the pool
// as without them. A deck face lying in a wall's plane fights it for depth, and the line of
// wall above the water turns into a dashed mix of the two.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/math/Rotation.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlWindow.h"
#include "game/art/Park.h"
#include "game/art/Textures.h"
#include "support/TestGlWindow.h"

namespace dp::game {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Scene {
    explicit Scene(GlRenderer& r) : renderer(r) {
        tiles = renderer.CreateTexture(TextureByName("Tiles"));
        water = renderer.CreateTexture(TextureByName("Water"));
        pool = BuildPool();
        for (ModelPart& part : pool.parts) {
            meshes.push_back(renderer.CreateMesh(part.mesh));
            Material material = part.material;
            if (!part.textureName.empty()) material.texture = tiles;
            materials.push_back(material);
        }
    }
    ~Scene() {
        for (MeshHandle mesh : meshes) renderer.DestroyMesh(mesh);
        renderer.DestroyTexture(tiles);
        renderer.DestroyTexture(water);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The pool from a camera at this height, looking along +z at the far wall's waterline;
    // only the walls and floor, or the whole pool with rim and deck.
    RenderFrame Frame(float cameraHeight, bool wallsOnly) const {
        RenderFrame frame;
        ApplyParkEnvironment(frame);
        frame.water.texture = water;
        frame.water.timeSeconds = 1.5f;
        frame.camera.position = {0.0f, cameraHeight, -4.0f};
        frame.camera.rotation = LookRotation(glm::vec3(0.0f, 0.2f, kPoolHalfLength) - frame.camera.position);
        frame.camera.verticalFovDegrees = 60.0f;
        frame.camera.nearPlane = 0.15f;
        frame.camera.farPlane = 4000.0f;
        for (std::size_t i = 0; i < pool.parts.size(); ++i) {
            if (wallsOnly && pool.parts[i].name != "Pool") continue;
            frame.items.push_back({meshes[i], materials[i], pool.PartMatrix(static_cast<int>(i))});
        }
        return frame;
    }

    GlRenderer& renderer;
    TextureHandle tiles;
    TextureHandle water;
    Model pool;
    std::vector<MeshHandle> meshes;
    std::vector<Material> materials;
};

ImageData Render(GlRenderer& renderer, const RenderFrame& frame) {
    renderer.BeginFrame(kWidth, kHeight);
    renderer.Draw(frame);
    renderer.EndFrame();
    return renderer.ReadPixels();
}

TEST(PoolWallPictureTest, TheWallAboveTheWaterIsCleanTilesAtEveryCameraHeight) {
    test::TestGlWindow window = test::OpenTestGlWindow(kWidth, kHeight);
    if (!window.skip.empty()) GTEST_SKIP() << window.skip;
    ASSERT_TRUE(window.window) << window.error;
    GlRendererSettings settings;
    settings.msaaSamples = 0;   // pixels exactly where their triangles cover them
    Result<std::unique_ptr<GlRenderer>> made = GlRenderer::Create(settings);
    ASSERT_TRUE(made) << made.error();
    GlRenderer& renderer = **made;
    const Scene scene(renderer);

    for (const float height : {0.5f, 1.2f, 2.5f}) {
        SCOPED_TRACE("camera height " + std::to_string(height));
        const RenderFrame whole = scene.Frame(height, false);
        const ImageData withDeck = Render(renderer, whole);
        const ImageData wallsOnly = Render(renderer, scene.Frame(height, true));
        ASSERT_EQ(withDeck.width, kWidth);
        ASSERT_EQ(wallsOnly.width, kWidth);

        // Rows of the far wall between the water's highest waves and the deck's top edge,
        // across the middle of the wall.
        const glm::mat4 viewProj = whole.camera.ViewProjection(static_cast<float>(kWidth) / kHeight);
        int compared = 0;
        int differing = 0;
        for (const float y : {0.15f, 0.22f, 0.3f}) {
            for (float x = -10.0f; x <= 10.0f; x += 0.05f) {
                const glm::vec4 clip = viewProj * glm::vec4(x, y, kPoolHalfLength, 1.0f);
                const int px = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kWidth);
                const int py = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * kHeight);
                if (px < 0 || px >= kWidth || py < 0 || py >= kHeight) continue;
                ++compared;
                const glm::ivec4 a(withDeck.At(px, py));
                const glm::ivec4 b(wallsOnly.At(px, py));
                const glm::ivec4 d = glm::abs(a - b);
                if (std::max({d.r, d.g, d.b}) > 6) ++differing;
            }
        }
        ASSERT_GT(compared, 500);
        EXPECT_EQ(differing, 0) << "of " << compared << " wall pixels above the water";
    }
}

}  // namespace
}  // namespace dp::game
