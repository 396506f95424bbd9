/*
 * Runs a World through scene loads and frames to pin down when a load takes effect and how the
 * singleton bases treat second copies and scene changes. The fixture registers two scene builders,
 * and each load runs one again, so reloading MainMenu makes a second Manager beside the surviving
 * one. Static and fixture counters record which copies were created and started.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/World.h"

namespace dp {
namespace {

class Manager : public Singleton<Manager> {
public:
    int starts = 0;
    static inline int createdCount = 0;

protected:
    void OnCreate() override {
        // The base call has to come first: it marks a duplicate's object for destruction, and the
        // check below reads that mark to keep duplicates out of createdCount.
        Singleton::OnCreate();
        if (GetObject().IsDestroyPending()) return;
        ++createdCount;
    }
    void Start() override { ++starts; }
};

class SceneLocal : public SingletonScene<SceneLocal> {};
class Internal : public SingletonInternal<Internal> {};
class ProManager : public SingletonPro<ProManager> {};
class ProScene : public SingletonScenePro<ProScene> {};

// Writes to an int owned by the test, so its count can still be read after the component and its
// object are gone.
class Counter : public Component {
public:
    explicit Counter(int* starts) : starts_(starts) {}

protected:
    void Start() override { ++*starts_; }

private:
    int* starts_;
};

struct SceneFixture : ::testing::Test {
    World world;
    int duplicateStarts = 0;
    void SetUp() override {
        // The counter is static and outlives each test's World, so it is reset here to keep one
        // test's count out of the next.
        Manager::createdCount = 0;
        world.RegisterScene("MainMenu", 1, [this](World& w) {
            SceneObject& m = w.CreateObject("Manager");
            // Manager goes on before Counter, so on a reload the object is already pending
            // destruction when Counter is attached.
            m.AddComponent<Manager>();
            m.AddComponent<Counter>(&duplicateStarts);
            w.CreateObject("Menu").SetTag("MenuRoot");
        });
        world.RegisterScene("GamePlay", 4, [](World& w) { w.CreateObject("Level").SetTag("LevelRoot"); });
    }
};

TEST_F(SceneFixture, LoadTakesEffectAtTheEndOfTheFrame) {
    ASSERT_TRUE(world.LoadSceneNow("MainMenu"));
    EXPECT_EQ(world.ActiveSceneName(), "MainMenu");
    EXPECT_EQ(world.ActiveScenePosition(), 1);
    ASSERT_TRUE(world.LoadScene("GamePlay"));
    EXPECT_NE(world.FindWithTag("MenuRoot"), nullptr) << "still the old scene during the frame";
    world.RunFrame(0.02f);
    EXPECT_EQ(world.ActiveSceneName(), "GamePlay");
    EXPECT_EQ(world.FindWithTag("MenuRoot"), nullptr);
    EXPECT_NE(world.FindWithTag("LevelRoot"), nullptr);
    // Loads by registered position instead of name; 1 is MainMenu's.
    ASSERT_TRUE(world.LoadScene(1));
    world.RunFrame(0.02f);
    EXPECT_EQ(world.ActiveSceneName(), "MainMenu");
}

TEST_F(SceneFixture, SurvivingManagerStaysAndTheSecondCopyRemovesItselfBeforeItsFirstFrame) {
    world.LoadSceneNow("MainMenu");
    Manager* first = Manager::instance.Get();
    ASSERT_NE(first, nullptr);
    world.RunFrame(0.02f);
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(duplicateStarts, 1);

    world.LoadScene("MainMenu");  // reload: the scene makes another Manager
    // The reload happens at the end of this frame. The second frame is what would start the new
    // copy, so without it the start counts would prove nothing.
    world.RunFrame(0.02f);
    world.RunFrame(0.02f);
    EXPECT_EQ(Manager::instance.Get(), first);
    EXPECT_EQ(&Manager::Instance(), first);
    EXPECT_EQ(world.FindObjectsOfType<Manager>().size(), 1u);
    EXPECT_EQ(Manager::createdCount, 1);
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(duplicateStarts, 1) << "the copy's other components went with its object, unstarted";
}

TEST_F(SceneFixture, UnknownSceneIsAnErrorAndChangesNothing) {
    LogCapture capture;
    world.LoadSceneNow("MainMenu");
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    // The registered positions are 1 and 4, so 9 matches no scene.
    EXPECT_FALSE(world.LoadScene(9));
    world.RunFrame(0.02f);
    EXPECT_EQ(world.ActiveSceneName(), "MainMenu");
    EXPECT_TRUE(capture.Contains(LogChannel::Error,
                                 "Scene 'Nowhere' couldn't be loaded because it is not registered"));
}

TEST_F(SceneFixture, AccessorFindsOrMakesAnObjectNamedAfterTheType) {
    SceneObject& existing = world.CreateObject("Elsewhere");
    existing.SetActive(false);
    existing.AddComponent<ProManager>();
    ProManager& made = ProManager::Instance();
    EXPECT_EQ(made.GetObject().Name(), "ProManager") << "an inactive one is not found";
    EXPECT_EQ(&ProManager::Instance(), &made);
    EXPECT_TRUE(made.GetObject().SurvivesSceneLoads());
}

TEST_F(SceneFixture, SceneBasesRegisterWithoutDestroyingOrSurviving) {
    SceneObject& a = world.CreateObject("a");
    auto& first = a.AddComponent<SceneLocal>();
    SceneObject& b = world.CreateObject("b");
    b.AddComponent<SceneLocal>();
    // Internal shares the object with the second SceneLocal, so it would be lost too if that
    // duplicate destroyed its object.
    b.AddComponent<Internal>();
    SceneObject& c = world.CreateObject("c");
    auto& proScene = c.AddComponent<ProScene>();
    world.RunFrame(0.02f);
    EXPECT_EQ(SceneLocal::instance.Get(), &first);
    EXPECT_FALSE(b.IsDestroyPending());
    EXPECT_EQ(world.ObjectCount(), 3u);
    EXPECT_FALSE(a.SurvivesSceneLoads());
    EXPECT_NE(Internal::instance.Get(), nullptr);
    // ProScene registers in the instance slot of SingletonPro<ProScene>, so that base's accessor
    // sees it.
    EXPECT_EQ(SingletonPro<ProScene>::instance.Get(), &proScene);
    EXPECT_FALSE(c.SurvivesSceneLoads());
    world.LoadSceneNow("GamePlay");
    EXPECT_FALSE(SceneLocal::instance) << "scene singletons go with their scene";
    EXPECT_FALSE(Internal::instance);
}

}  // namespace
}  // namespace dp
