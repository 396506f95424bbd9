// The scene side of rendering: which camera is the view, what a frame gathers, mesh and
// texture caching, particle timing, the HUD overlay and the widget layer's coordinates.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/HudNavigation.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NavigationIndicator.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Water.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace dp {
namespace {

// A new shared mesh on each call: two calls give two uploads even though the corners are equal,
// while copies of one returned pointer share a single upload.
std::shared_ptr<SharedMesh> Triangle() {
    MeshData mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.indices = {0, 1, 2};
    return ShareMesh(std::move(mesh));
}

// The members are initialised from top to bottom and each uses the one before, so world has to
// stay first, then render, then null.
struct Scene {
    World world;
    RenderSystem& render = world.AddSystem<RenderSystem>(std::make_unique<NullRenderer>());
    // The render system was handed the renderer, so this is a borrowed reference, good for as long
    // as the world keeps that system.
    NullRenderer& null = *render.RendererAs<NullRenderer>();

    Camera& MakeCamera(const std::string& name, const std::string& tag = "Untagged") {
        SceneObject& o = world.CreateObject(name);
        o.SetTag(tag);
        return o.AddComponent<Camera>();
    }
    // Passing the same pointer to several calls makes the renderers share one mesh. The pointer is
    // taken by value, so the caller's own copy also keeps the mesh in use until it is reset.
    MeshRenderer& MakeMesh(const std::string& name, std::shared_ptr<SharedMesh> data, SceneObject* parent = nullptr) {
        auto& r = world.CreateObject(name, parent).AddComponent<MeshRenderer>();
        r.meshData = std::move(data);
        return r;
    }
};

TEST(CameraMain, TaggedCameraWinsElseTheLastEnabledOne) {
    // The three vectors run in parallel: entry i of each describes camera i, so they must be
    // equally long.
    struct Case {
        const char* what;
        std::vector<std::string> tags;      // one camera per entry, in creation order
        std::vector<bool> enabled;
        std::vector<bool> active;
        int expected;                        // index, -1 for none
    };
    const std::vector<Case> cases = {
        {"no camera", {}, {}, {}, -1},
        {"untagged: the last", {"Untagged", "Untagged", "Untagged"}, {true, true, true}, {true, true, true}, 2},
        {"tagged first wins over later", {"MainCamera", "Untagged"}, {true, true}, {true, true}, 0},
        {"two tagged: the first", {"Untagged", "MainCamera", "MainCamera"}, {true, true, true}, {true, true, true}, 1},
        {"disabled tagged falls back", {"MainCamera", "Untagged", "Untagged"}, {false, true, true}, {true, true, true}, 2},
        {"inactive last is skipped", {"Untagged", "Untagged"}, {true, true}, {true, false}, 0},
        {"nothing enabled", {"MainCamera"}, {false}, {true}, -1},
    };
    // No frame is run in these cases: Camera::Main has to answer from the state of the world as it
    // stands.
    for (const Case& c : cases) {
        Scene s;
        std::vector<Camera*> cameras;
        for (std::size_t i = 0; i < c.tags.size(); ++i) {
            Camera& cam = s.MakeCamera("Cam" + std::to_string(i), c.tags[i]);
            cam.SetEnabled(c.enabled[i]);
            cam.GetObject().SetActive(c.active[i]);
            cameras.push_back(&cam);
        }
        // The sign is tested before the cast, since -1 as a size_t would be a huge index.
        Camera* expected = c.expected < 0 ? nullptr : cameras[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(Camera::Main(s.world), expected) << c.what;
    }
}

TEST(RenderSystem, GathersActiveEnabledObjectsThroughTheMainCamera) {
    Scene s;
    Camera& cam = s.MakeCamera("Main Camera", "MainCamera");
    cam.GetTransform().SetPosition({1, 2, -10});
    cam.fieldOfViewDegrees = 45.0f;
    cam.sky.zenithColour = {0.1f, 0.2f, 0.3f};
    auto& sun = s.world.CreateObject("Sun").AddComponent<Light>();
    // A quarter turn about x takes the light's forward from +z to -y, straight down.
    sun.GetTransform().SetRotation(glm::quat(glm::vec3(glm::radians(90.0f), 0, 0)));
    auto& ambient = s.world.CreateObject("Ambient").AddComponent<Light>();
    ambient.type = Light::Type::Ambient;
    ambient.colour = {0.5f, 0.5f, 0.5f};
    // Colour times intensity is what reaches the frame: 0.5 * 0.5 = 0.25 per channel.
    ambient.intensity = 0.5f;

    auto data = Triangle();
    MeshRenderer& shown = s.MakeMesh("Shown", data);
    shown.GetTransform().SetPosition({3, 0, 0});
    // The renderer's offset and the material's add up: 0.25 + 0.5 = 0.75 and 0.5 + 0 = 0.5.
    shown.mainTextureOffset = {0.25f, 0.5f};
    shown.material.uvOffset = {0.5f, 0.0f};
    // Two ways to be left out: this renderer is switched off itself, while the next is enabled but
    // sits under an object that gets hidden.
    s.MakeMesh("Disabled", data).SetEnabled(false);
    SceneObject& hiddenParent = s.world.CreateObject("HiddenPanel");
    s.MakeMesh("UnderHidden", data, &hiddenParent);
    hiddenParent.SetActive(false);

    s.world.RunFrame(1.0f / 60.0f);

    const RenderFrame& f = s.render.LastFrame();
    EXPECT_EQ(f.camera.position, glm::vec3(1, 2, -10));
    EXPECT_FLOAT_EQ(f.camera.verticalFovDegrees, 45.0f);
    EXPECT_EQ(f.sky.zenithColour, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_NEAR(f.sun.direction.y, -1.0f, 1e-5f);  // pitched 90 degrees down
    EXPECT_EQ(f.ambient, glm::vec3(0.25f));
    ASSERT_EQ(f.items.size(), 1u);
    // Column 3 of a glm matrix holds the translation.
    EXPECT_EQ(f.items[0].model[3], glm::vec4(3, 0, 0, 1));
    EXPECT_EQ(f.items[0].material.uvOffset, glm::vec2(0.75f, 0.5f));
    EXPECT_EQ(s.null.LastFrame().drawnItems, 1);
    EXPECT_EQ(s.null.FramesCompleted(), 1);

    // Showing the panel again brings its mesh back into the next frame.
    hiddenParent.SetActive(true);
    s.world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(s.render.LastFrame().items.size(), 2u);

    // The world goes on running, but no frame reaches the renderer, so the count stays at the two
    // completed above.
    s.render.SetRenderingEnabled(false);  // minimised
    s.world.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(s.null.FramesCompleted(), 2);
}

// The gather sorts every kind of component in one pass: items keep creation order across
// objects that hold other kinds too, and a renderer being destroyed is left out.
TEST(RenderSystem, ItemsKeepCreationOrderAndADestroyedRendererIsLeftOut) {
    Scene s;
    s.MakeCamera("Main Camera", "MainCamera");
    auto data = Triangle();
    std::vector<MeshRenderer*> made;
    for (int i = 0; i < 5; ++i) {
        MeshRenderer& r = s.MakeMesh("Mesh" + std::to_string(i), data);
        r.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
        // Objects 0, 2 and 4 also carry a light, so meshes and lights alternate in what the gather
        // walks through. Mesh 3, destroyed below, has none, which leaves three lights to add up.
        if (i % 2 == 0) {
            Light& ambient = r.GetObject().AddComponent<Light>();
            ambient.type = Light::Type::Ambient;
            ambient.colour = glm::vec3(1.0f);
            ambient.intensity = 1.0f;
        }
        made.push_back(&r);
    }
    // Gather is called directly, with no frame in between to clear the renderer away, so it has to
    // notice by itself that this one is on its way out.
    s.world.Destroy(*made[3]);
    RenderFrame frame;
    s.render.Gather(s.world, frame);
    ASSERT_EQ(frame.items.size(), 4u);
    // The x position given to each mesh doubles as its number, so the gap at 3 shows which one
    // went and that the others did not swap places.
    const float expected[] = {0, 1, 2, 4};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(frame.items[i].model[3].x, expected[i]) << i;
    EXPECT_EQ(frame.ambient, glm::vec3(3.0f)) << "three ambient lights add up";
}

TEST(RenderSystem, UploadsSharedMeshDataOnceAndReleasesItWhenUnused) {
    // There is no camera in this scene; the items are gathered all the same.
    Scene s;
    auto data = Triangle();
    MeshRenderer& a = s.MakeMesh("A", data);
    s.MakeMesh("B", data);
    MeshRenderer& own = s.MakeMesh("C", Triangle());
    // With the test's own pointer gone, the renderers are the last users, so the upload can be
    // dropped when they let go.
    data.reset();
    s.world.RunFrame(0.016f);
    // A second frame would add uploads if the first one's were not found again.
    s.world.RunFrame(0.016f);
    // One for the mesh that A and B share, one for C's own.
    EXPECT_EQ(s.null.LiveMeshCount(), 2);
    EXPECT_EQ(s.render.LastFrame().items.size(), 3u);
    EXPECT_EQ(s.render.LastFrame().items[0].mesh, s.render.LastFrame().items[1].mesh);

    s.world.Destroy(own.GetObject());
    // B still uses the shared mesh, so dropping it from A must not free the upload.
    a.meshData = nullptr;
    s.world.RunFrame(0.016f);  // C's data went with its object at the end of the last frame
    s.world.RunFrame(0.016f);
    // Only B's is left.
    EXPECT_EQ(s.null.LiveMeshCount(), 1);
    EXPECT_EQ(s.render.CachedMeshCount(), 1u);
}

// The window's render system lets a shared mesh's CPU copy go once uploaded: copies made
// later from the same mesh still find the upload, and the upload still goes when the last
// user does. Without the setting the data stays (other render systems may need it).
TEST(RenderSystem, ReleasedMeshDataKeepsItsUploadFoundByTheMeshsId) {
    for (const bool release : {true, false}) {
        SCOPED_TRACE(release);
        Scene s;
        s.render.SetReleaseMeshData(release);
        auto data = Triangle();
        MeshRenderer& firstUser = s.MakeMesh("A", data);
        s.world.RunFrame(0.016f);
        // The data is gone after one frame exactly when release was asked for.
        EXPECT_EQ(data->Data() == nullptr, release);
        const MeshHandle first = s.render.LastFrame().items.at(0).mesh;
        ASSERT_TRUE(first.IsValid());

        // With release on, there are no vertices left to upload, so B can be drawn only if the
        // first upload is found through the mesh itself.
        MeshRenderer& later = s.MakeMesh("B", data);
        s.world.RunFrame(0.016f);
        ASSERT_EQ(s.render.LastFrame().items.size(), 2u);
        EXPECT_EQ(s.render.LastFrame().items[1].mesh, first);
        EXPECT_EQ(s.null.LiveMeshCount(), 1);

        // All three users let go here: the first object, the second renderer and the test's own
        // pointer. If one stayed, the upload would have to stay too.
        s.world.Destroy(firstUser.GetObject());
        later.meshData = nullptr;
        data.reset();
        s.world.RunFrame(0.016f);
        // The destroyed object still holds the mesh during the first of these frames, so the
        // release can be seen only after the second.
        s.world.RunFrame(0.016f);
        EXPECT_EQ(s.null.LiveMeshCount(), 0);
        EXPECT_EQ(s.render.CachedMeshCount(), 0u);
    }
}

// A coarser version is drawn while the model is small on screen: the choice follows the
// distance, the object's scale and the field of view, and walks a chain of versions.
TEST(RenderSystem, CoarserMeshIsDrawnWhileTheModelIsSmallOnScreen) {
    // A model of radius 1: at 60 degrees it spans r / (d tan 30) of the screen's height,
    // so 0.2 of it at about 8.66 units and 0.05 at about 34.6.
    auto fine = Triangle();
    auto coarse = Triangle();
    auto coarsest = Triangle();
    // The versions are linked as a chain, fine to coarse to coarsest. Each link holds the next
    // mesh, the model's radius and the share of the screen's height below which that next mesh
    // takes over.
    coarse->SetCoarser({coarsest, 1.0f, 0.05f});
    fine->SetCoarser({coarse, 1.0f, 0.2f});
    struct Case {
        const char* what;
        float distance;
        float scale;
        float fov;
        int expected;   // 0 fine, 1 coarse, 2 coarsest
    };
    // With share = radius * scale / (distance * tan(fov / 2)): 8.5 gives 0.204 and 8.8 gives
    // 0.197, either side of 0.2; 40 gives 0.043, below 0.05. Scale 2 at 17 gives 0.204 again,
    // scale 0.5 at 5 gives 0.173, and a 10 degree lens at 30 gives 0.38. At distance 0 the formula
    // would divide by zero, and the fine mesh is expected.
    const std::vector<Case> cases = {
        {"close", 3.0f, 1.0f, 60.0f, 0},
        {"just inside the first limit", 8.5f, 1.0f, 60.0f, 0},
        {"just past it", 8.8f, 1.0f, 60.0f, 1},
        {"past the second limit", 40.0f, 1.0f, 60.0f, 2},
        {"scaled up twice: as if half as far", 17.0f, 2.0f, 60.0f, 0},
        {"scaled down: coarse sooner", 5.0f, 0.5f, 60.0f, 1},
        {"a narrow lens brings it close", 30.0f, 1.0f, 10.0f, 0},
        {"inside the camera", 0.0f, 1.0f, 60.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The meshes outlive the scene and serve every case. That works because these render
        // systems are not told to release mesh data, so each new one can upload it again.
        Scene s;
        Camera& camera = s.MakeCamera("Camera", "MainCamera");
        camera.fieldOfViewDegrees = c.fov;
        MeshRenderer& r = s.MakeMesh("Model", fine);
        r.GetTransform().SetPosition({0.0f, 0.0f, c.distance});
        r.GetTransform().SetLocalScale(glm::vec3(c.scale));
        s.world.RunFrame(0.016f);
        ASSERT_EQ(s.render.LastFrame().items.size(), 1u);
        const MeshHandle drawn = s.render.LastFrame().items[0].mesh;
        const std::shared_ptr<SharedMesh>* versions[] = {&fine, &coarse, &coarsest};
        // Comparing against all three versions also proves that their handles differ: exactly one
        // may match.
        for (int i = 0; i < 3; ++i) {
            // MeshFor may have to upload a version that was not drawn, which is harmless because
            // the drawn handle was taken beforehand.
            const MeshHandle expected = s.render.MeshFor(*versions[i]);
            EXPECT_EQ(drawn == expected, i == c.expected) << "version " << i;
        }
    }
}

// A mesh released by another render system cannot be drawn here: it is skipped, not a crash.
TEST(RenderSystem, MeshReleasedElsewhereIsSkipped) {
    Scene window;
    window.render.SetReleaseMeshData(true);
    auto data = Triangle();
    window.MakeMesh("A", data);
    window.world.RunFrame(0.016f);
    // Without this the rest would prove nothing: the second scene must start with a mesh whose
    // data is already gone.
    ASSERT_EQ(data->Data(), nullptr);

    Scene other;
    other.MakeMesh("A", data);
    // A sound mesh after the skipped one shows that the rest of the frame still gets drawn.
    other.MakeMesh("B", Triangle());
    other.world.RunFrame(0.016f);
    // The unusable mesh is met again in a second frame and must be skipped there too.
    other.world.RunFrame(0.016f);
    EXPECT_EQ(other.render.LastFrame().items.size(), 1u);
    EXPECT_EQ(other.null.LiveMeshCount(), 1);
}

TEST(RenderSystem, NamedTexturesComeFromTheSourceOnceAndUnknownNamesAreEmpty) {
    Scene s;
    int loads = 0;
    s.render.SetTextureSource([&](std::string_view name) {
        ++loads;
        // An empty image is how the source says that it does not know the name.
        return name == "Tiles" ? ImageData(4, 4, {255, 255, 255, 255}) : ImageData{};
    });
    const TextureHandle tiles = s.render.TextureNamed("Tiles");
    EXPECT_TRUE(tiles.IsValid());
    EXPECT_EQ(s.render.TextureNamed("Tiles"), tiles);
    EXPECT_FALSE(s.render.TextureNamed("Nope").IsValid());
    EXPECT_FALSE(s.render.TextureNamed("Nope").IsValid());
    // One load per name, so a failed lookup is remembered just like a successful one and the
    // source is not asked again.
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(s.null.LiveTextureCount(), 1);
}

// The null renderer shows no pixels: with a catalogue, a known name gets a handle without
// the source building its picture, and an unknown one stays empty.
TEST(RenderSystem, WithACatalogueTheNullRendererGetsHandlesWithoutBuildingPictures) {
    Scene s;
    int loads = 0;
    // This source would give a picture for any name, so the empty handle for "Nope" below can come
    // only from the catalogue.
    s.render.SetTextureSource([&](std::string_view) {
        ++loads;
        return ImageData(4, 4, {255, 255, 255, 255});
    });
    s.render.SetTextureCatalogue([](std::string_view name) { return name == "Tiles"; });
    const TextureHandle tiles = s.render.TextureNamed("Tiles");
    EXPECT_TRUE(tiles.IsValid());
    EXPECT_TRUE(s.null.HasTexture(tiles));
    EXPECT_EQ(s.render.TextureNamed("Tiles"), tiles);
    EXPECT_FALSE(s.render.TextureNamed("Nope").IsValid());
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(s.null.LiveTextureCount(), 1);
}

TEST(RenderSystem, WaterFollowsItsObjectAndTheCameraBelowItSeesUnderwater) {
    Scene s;
    Camera& cam = s.MakeCamera("Main Camera", "MainCamera");
    auto& water = s.world.CreateObject("Water").AddComponent<Water>();
    water.GetTransform().SetPosition({5, 1, -2});
    water.surface.size = {20, 20};
    // Flat water puts the surface exactly at the object's height of 1, with no wave to shift the
    // limit.
    water.surface.waveAmplitude = 0.0f;
    struct Case { glm::vec3 camera; bool underwater; };
    // Above the water; below it and inside; and below its level but 35 units off to the side, far
    // outside the 10 units that half the size covers.
    for (const Case& c : {Case{{5, 5, -2}, false}, Case{{5, -1, -2}, true}, Case{{40, -1, -2}, false}}) {
        cam.GetTransform().SetPosition(c.camera);
        s.world.RunFrame(0.016f);
        const RenderFrame& f = s.render.LastFrame();
        EXPECT_TRUE(f.water.enabled);
        EXPECT_FLOAT_EQ(f.water.height, 1.0f);
        // The centre is the object's x and z; its y went into the height.
        EXPECT_EQ(f.water.centre, glm::vec2(5, -2));
        EXPECT_EQ(f.underwater.active, c.underwater) << c.camera.x << "," << c.camera.y;
    }
}

TEST(RenderSystem, WidgetsReachTheTwoDLayerWithATopLeftOrigin) {
    Scene s;
    SceneObject& root = s.world.CreateObject("Canvas");
    auto& canvas = root.AddComponent<Canvas>();
    // One unit is one pixel, so the numbers below can be compared directly.
    canvas.scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    root.AddComponent<RectTransform>().Stretch();
    SceneObject& panel = s.world.CreateObject("Panel", &root);
    auto& rt = panel.AddComponent<RectTransform>();
    // With anchors and pivot all in the corner, anchoredPosition is the distance from the screen's
    // bottom left to the panel's own.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0.0f, 0.0f};  // bottom-left corner
    rt.anchoredPosition = {10, 20};
    rt.sizeDelta = {100, 50};
    panel.AddComponent<Image>().color = {1, 0, 0, 1};

    s.world.RunFrame(0.016f);
    const auto& items = s.render.LastFrame().ui.Items();
    // The canvas object has no image, so the panel is the only shape.
    ASSERT_EQ(items.size(), 1u);
    const auto& rect = std::get<UiLayerRect>(items[0].shape);
    // Widgets count y from the bottom and the layer from the top, so the panel's top edge is at
    // 720 - 20 - 50 = 650.
    EXPECT_EQ(rect.position, glm::vec2(10, 720 - 20 - 50));
    EXPECT_EQ(rect.size, glm::vec2(100, 50));
    EXPECT_EQ(rect.colour, glm::vec4(1, 0, 0, 1));
}

// At 0.1 s a frame, the rate of 30 a second gives about three particles per frame, each living for
// five frames; the duration is ten frames.
struct ParticleScene : Scene {
    ParticleSystem& particles = world.CreateObject("Splash").AddComponent<ParticleSystem>();
    ParticleScene() {
        particles.durationSeconds = 1.0f;
        particles.startLifetimeSeconds = 0.5f;
        particles.emissionRate = 30.0f;
    }
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) world.RunFrame(dt);
    }
};

TEST(ParticleSystem, EmitsForItsDurationThenDiesOnceTheLastParticleDoes) {
    ParticleScene s;
    EXPECT_TRUE(s.particles.IsPlaying());  // plays on awake
    s.Run(5);
    EXPECT_TRUE(s.particles.IsAlive());
    EXPECT_GT(s.particles.ParticleCount(), 0);
    s.Run(5);  // duration over: no more emission, the last ones still fly
    EXPECT_FALSE(s.particles.IsEmitting());
    EXPECT_TRUE(s.particles.IsAlive());
    // Sixteen frames in all make 1.6 s. The last particle can start at 1.0 s and is gone by 1.5 s.
    s.Run(6);  // past the last particle's lifetime
    EXPECT_EQ(s.particles.ParticleCount(), 0);
    EXPECT_FALSE(s.particles.IsAlive());
    EXPECT_FALSE(s.particles.IsPlaying());
    EXPECT_TRUE(s.render.LastFrame().particles.empty());

    s.particles.Play();  // a stopped system plays again from the start
    s.Run(1);
    EXPECT_TRUE(s.particles.IsAlive());
}

TEST(ParticleSystem, LoopingStaysAliveAndStopLetsParticlesFinish) {
    ParticleScene s;
    s.particles.looping = true;
    // 4 s is four times the duration, so without looping it would have ended long ago.
    s.Run(40);
    EXPECT_TRUE(s.particles.IsAlive());
    EXPECT_TRUE(s.particles.IsEmitting());
    s.particles.Stop();
    EXPECT_TRUE(s.particles.IsAlive());  // particles in flight
    // 0.6 s outlasts the 0.5 s lifetime of whatever was in flight at the stop.
    s.Run(6);
    EXPECT_FALSE(s.particles.IsAlive());

    s.particles.Play();
    s.Run(2);
    // No frame is run before the check, so clearing has to take effect at once.
    s.particles.StopAndClear();
    EXPECT_FALSE(s.particles.IsAlive());
}

TEST(ParticleSystem, TimeScaleZeroAndPauseFreezeEverything) {
    ParticleScene s;
    s.particles.looping = false;
    s.Run(3);
    // These values from the middle of a run are what both freezes below, first the time scale and
    // then Pause, have to preserve.
    const int count = s.particles.ParticleCount();
    const float cycle = s.particles.CycleTimeSeconds();
    const glm::vec3 first = s.render.LastFrame().particles.at(0).particles.at(0).position;

    s.world.GetTime().SetTimeScale(0.0f);
    s.Run(50);  // far past duration and lifetime in real time
    EXPECT_EQ(s.particles.ParticleCount(), count);
    EXPECT_FLOAT_EQ(s.particles.CycleTimeSeconds(), cycle);
    EXPECT_EQ(s.render.LastFrame().particles.at(0).particles.at(0).position, first);
    EXPECT_TRUE(s.particles.IsAlive());

    // Time runs again before the second check, so that Pause alone is what holds the particles.
    s.world.GetTime().SetTimeScale(1.0f);
    s.particles.Pause();
    s.Run(50);
    EXPECT_EQ(s.particles.ParticleCount(), count);
    EXPECT_TRUE(s.particles.IsAlive());
    EXPECT_TRUE(s.particles.IsPaused());
    s.particles.Play();  // resumes where it was, not from the start
    s.Run(1);
    EXPECT_GT(s.particles.CycleTimeSeconds(), cycle);
}

TEST(ParticleSystem, SameSeedSameParticles) {
    auto positions = [] {
        ParticleScene s;
        // Spread and speed variation make the random numbers matter; without them any two runs
        // might agree.
        s.particles.spreadDegrees = 60.0f;
        s.particles.startSpeedVariation = 0.5f;
        s.Run(4);
        // The positions are copied out because the scene and its last frame end with this call.
        std::vector<glm::vec3> out;
        for (const Particle& p : s.render.LastFrame().particles.at(0).particles) out.push_back(p.position);
        return out;
    };
    const auto a = positions();
    // Two empty lists would be equal as well, so make sure there is something to compare.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, positions());
}

struct HudScene : Scene {
    Camera& cam = MakeCamera("Main Camera", "MainCamera");  // at the origin looking down +z
    HudNavigation& hud = world.CreateObject("Hud").AddComponent<HudNavigation>();
    NavigationIndicator& Objective(const std::string& name, glm::vec3 at) {
        auto& n = world.CreateObject(name).AddComponent<NavigationIndicator>();
        // With no offset the mark belongs exactly at the object's position, which keeps the
        // expected pixels simple.
        n.offsetWorld = glm::vec3(0.0f);
        n.GetTransform().SetPosition(at);
        return n;
    }
    // Taken straight from the camera, so Layout can be tested without running a frame.
    CameraView View() const { return cam.View(); }
};

TEST(HudNavigation, MarksObjectivesOnScreenAndPointsAtTheOthersFromTheEdge) {
    HudScene s;
    NavigationIndicator& ahead = s.Objective("Ahead", {0, 0, 10});
    NavigationIndicator& right = s.Objective("FarRight", {100, 0, 10});
    // Dividing by the negative depth would mirror this point to the right side, as -5 / -10 is
    // positive; the mark has to come out on the left.
    NavigationIndicator& behind = s.Objective("Behind", {-5, 0, -10});

    const auto marks = s.hud.Layout(s.View(), 1280, 720);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].indicator, &ahead);
    EXPECT_TRUE(marks[0].onScreen);
    EXPECT_NEAR(marks[0].positionPixels.x, 640.0f, 0.5f);
    EXPECT_NEAR(marks[0].positionPixels.y, 360.0f, 0.5f);

    EXPECT_EQ(marks[1].indicator, &right);
    EXPECT_FALSE(marks[1].onScreen);
    EXPECT_NEAR(marks[1].positionPixels.x, 1280.0f - s.hud.edgeMarginPixels, 0.5f);
    // 0 degrees points right and 180 left.
    EXPECT_NEAR(marks[1].arrowDegrees, 0.0f, 1.0f);

    EXPECT_EQ(marks[2].indicator, &behind);
    EXPECT_FALSE(marks[2].onScreen);
    EXPECT_NEAR(marks[2].positionPixels.x, s.hud.edgeMarginPixels, 0.5f);  // behind and to the left
    // 180 and -180 are the same direction, so the sign is dropped.
    EXPECT_NEAR(std::abs(marks[2].arrowDegrees), 180.0f, 1.0f);
}

TEST(HudNavigation, ArrowsAndMarkersKeepOffTheWidgetsTheyAreToldToClear) {
    HudScene s;
    NavigationIndicator& right = s.Objective("FarRight", {100, 0, 10});  // arrow at the right edge's middle
    NavigationIndicator& ahead = s.Objective("Ahead", {0, 0, 10});      // marker at the screen's centre
    ahead.markerSizePixels = 28.0f;
    // Widgets without a canvas lay out in a 1280x720 screen at one pixel a unit (origin bottom-left).
    auto widget = [&](const std::string& name, glm::vec2 centre, glm::vec2 size) -> SceneObject& {
        SceneObject& o = s.world.CreateObject(name);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0.0f, 0.0f};
        // The pivot is the bottom-left corner, so half the size is taken off to centre the widget.
        rt.anchoredPosition = centre - size * 0.5f;
        rt.sizeDelta = size;
        o.AddComponent<Image>();
        return o;
    };
    // It covers x from 1200 to 1280 and y from 260 to 460, right across the place where the arrow
    // would go.
    SceneObject& button = widget("Jump", {1240, 360}, {80, 200});
    SceneObject& tagOnIt = s.world.CreateObject("Jump_key", &button);  // what lies under a kept-clear widget counts too
    auto& tagRect = tagOnIt.AddComponent<RectTransform>();
    tagRect.anchorMin = tagRect.anchorMax = {0.5f, 0.0f};
    // Anchored to the middle of the button's bottom edge and moved 20 down, so it sticks out below
    // and blocks that way round as well.
    tagRect.anchoredPosition = {0, -20};
    tagRect.sizeDelta = {60, 30};
    tagOnIt.AddComponent<Image>();
    SceneObject& eat = widget("Eat", {640, 360}, {100, 100});
    s.hud.keepClearOf = {Ref<SceneObject>(&button), Ref<SceneObject>(&eat)};

    const auto before = s.hud.KeepOutRects(720);
    // The button, the tag under it and the second widget; the tag was never listed in keepClearOf.
    ASSERT_EQ(before.size(), 3u);
    const auto marks = s.hud.Layout(s.View(), 1280, 720);
    ASSERT_EQ(marks.size(), 2u);
    // Tests a square reaching `half` to each side of `at` against rectangles stored as left, top,
    // right, bottom. The comparisons are strict, so merely touching an edge still counts as clear.
    auto clear = [&](glm::vec2 at, float half) {
        for (const glm::vec4& r : before)
            if (at.x - half < r.z && r.x < at.x + half && at.y - half < r.w && r.y < at.y + half) return false;
        return true;
    };
    const HudMark& arrow = marks[0];
    EXPECT_EQ(arrow.indicator, &right);
    EXPECT_TRUE(clear(arrow.positionPixels, s.hud.arrowSizePixels * 0.5f))
        << arrow.positionPixels.x << "," << arrow.positionPixels.y;
    // Still on the edge band, as near as the button allows, and still pointing right.
    EXPECT_NEAR(arrow.positionPixels.x, 1280.0f - s.hud.edgeMarginPixels, 0.5f);
    // At most half the button's height, the tag and one arrow away from where it would have been.
    EXPECT_LT(std::abs(arrow.positionPixels.y - 360.0f), 100.0f + 30.0f + s.hud.arrowSizePixels);
    EXPECT_NEAR(arrow.arrowDegrees, 0.0f, 1.0f);
    const HudMark& marker = marks[1];
    EXPECT_EQ(marker.indicator, &ahead);
    EXPECT_TRUE(marker.onScreen);
    EXPECT_TRUE(clear(marker.positionPixels, 14.0f)) << marker.positionPixels.x << "," << marker.positionPixels.y;
    // Half the widget, half the marker, the clearance and one pixel of slack.
    EXPECT_LT(glm::length(marker.positionPixels - glm::vec2(640, 360)), 50.0f + 14.0f + s.hud.clearancePixels + 1.0f)
        << "just beside the button, not somewhere else";

    // Once the widgets are hidden the marks go back to where they point.
    button.SetActive(false);
    // The button's tag is hidden along with its parent, so nothing is left to keep clear of.
    eat.SetActive(false);
    const auto free = s.hud.Layout(s.View(), 1280, 720);
    EXPECT_NEAR(free[0].positionPixels.y, 360.0f, 0.5f);
    EXPECT_NEAR(free[1].positionPixels.x, 640.0f, 0.5f);
}

TEST(HudNavigation, DisabledIndicatorsAndThePlayerAreLeftOut) {
    HudScene s;
    NavigationIndicator& a = s.Objective("A", {0, 0, 10});
    NavigationIndicator& b = s.Objective("B", {1, 0, 10});
    NavigationIndicator& c = s.Objective("C", {2, 0, 10});
    NavigationIndicator& self = s.Objective("Player", {0, 0, 5});
    // The player has an indicator too, and in plain view, so it can be missing from the marks only
    // because the HUD knows whose it is.
    s.hud.player = Ref<SceneObject>(&self.GetObject());

    b.SetEnabled(false);
    auto marks = s.hud.Layout(s.View(), 1280, 720);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].indicator, &a);
    EXPECT_EQ(marks[1].indicator, &c);

    // Now the other way to drop out: c's object is inactive while its indicator stays enabled. b
    // returns to its old place, after a.
    c.GetObject().SetActive(false);
    b.SetEnabled(true);
    marks = s.hud.Layout(s.View(), 1280, 720);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[1].indicator, &b);

    s.world.RunFrame(0.016f);  // the overlay reaches the frame's 2D layer, one shape per mark
    EXPECT_EQ(s.render.LastFrame().ui.Items().size(), 2u);
    // Switching off the HUD alone clears the layer, though both indicators still count.
    s.hud.SetEnabled(false);
    s.world.RunFrame(0.016f);
    EXPECT_TRUE(s.render.LastFrame().ui.Items().empty());
}

TEST(HudNavigation, DrawsAtItsCanvasPlaceSoHigherCanvasesCoverIt) {
    // Where the marker goes relative to a full-screen panel on a canvas of order 5.
    const struct {
        const char* what;
        std::optional<int> hudCanvasOrder;  // none: on no canvas
        bool drawnBeforePanel;
    } cases[] = {{"below the menu canvas", 1, true}, {"above it", 20, false}, {"on no canvas", std::nullopt, false}};
    for (const auto& c : cases) {
        HudScene s;
        s.Objective("Ahead", {0, 0, 10});
        // With no order given, the HUD's object gets no canvas at all, which is a case of its own
        // and not the same as order 0.
        if (c.hudCanvasOrder) {
            SceneObject& hudObject = s.hud.GetObject();
            hudObject.AddComponent<Canvas>().sortOrder = *c.hudCanvasOrder;
            hudObject.AddComponent<RectTransform>().Stretch();
        }
        SceneObject& menu = s.world.CreateObject("Menu");
        menu.AddComponent<Canvas>().sortOrder = 5;
        SceneObject& panel = s.world.CreateObject("Panel", &menu);
        panel.AddComponent<RectTransform>().Stretch();
        panel.AddComponent<Image>().color = {0.0f, 0.0f, 0.0f, 0.9f};
        s.world.RunFrame(0.016f);

        // Items are drawn in list order, so the later one covers the earlier.
        const auto& items = s.render.LastFrame().ui.Items();
        ASSERT_EQ(items.size(), 2u) << c.what;
        // The panel fills the 1280x720 screen; one pixel of slack allows for rounding, and a
        // marker is nowhere near that size.
        auto isPanel = [](const UiLayerItem& item) {
            const auto* rect = std::get_if<UiLayerRect>(&item.shape);
            return rect != nullptr && rect->size.x >= 1279.0f && rect->size.y >= 719.0f;
        };
        EXPECT_EQ(isPanel(items[1]), c.drawnBeforePanel) << c.what;
        // Checking both places makes sure that the other item is the marker, not a second
        // full-screen shape.
        EXPECT_EQ(isPanel(items[0]), !c.drawnBeforePanel) << c.what;
    }
}

}  // namespace
}  // namespace dp
