#pragma once
// The running game: scene objects, scenes, time, routines, engine systems and the frame.
//
// One frame (RunFrame), in this order:
//   0 before the frame: each system's OnBeforeFrame (outside the frame, like the window's
//     own events: a pause set there holds for this frame already)
//   1 platform events and input: posted main-thread work, then each system's OnInput
//   2 physics: each system's OnPhysics (fixed steps, trigger enter/exit)
//   3 Start of components that became active since the last frame
//   4 Update of every active, enabled, started component
//   5 routines and delayed calls that are due
//   6 LateUpdate
//   7 animation: each system's OnAnimation
//   8 render: each system's OnRender
//   9 end of frame: destructions, then a requested scene load (and its destructions)
// Objects are visited in creation order; an object made during a frame is first updated
// in the next one.
//
// Application pause: while any pause reason holds, a frame is a paused frame: real time and
// the UTC clock go on, scaled time stands still, systems get OnInput (input, the widgets of
// canvases that run while paused, the SDK stand-ins' own clocks, scripted input) and
// OnRender, and only components that run while paused get Update/LateUpdate. No physics,
// Start, routine, delayed call or posted main-thread work runs. A change of the paused
// state takes effect at the start of the next frame (at once when made on the main thread
// outside a frame): components get OnPauseChange first, then the frame runs as usual, so
// work an SDK posted while paused lands after the components heard of the resume.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace dp {

// Why the application is paused. Each is set and cleared on its own; the game runs again
// when none is left (regaining focus while an ad is up does not resume it).
enum class PauseReason : std::uint8_t { Background, FocusLost, Minimised, FullScreenAd, ConsentSheet };

class World {
public:
    using SceneBuilder = std::function<void(World&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world most recently made and still alive; static accessors of managers use it.
    static World* Current();

    // --- objects -------------------------------------------------------------------
    SceneObject& CreateObject(std::string name = "SceneObject", SceneObject* parent = nullptr);
    // Destruction is deferred to the end of the frame; children go with their parent.
    void Destroy(SceneObject& object);
    void Destroy(SceneObject& object, double delaySeconds);  // scaled time
    void Destroy(Component& component);
    // A copy of `source` and its children at a world pose (template copy).
    SceneObject& Instantiate(const SceneObject& source, const glm::vec3& positionWorld,
                             const glm::quat& rotationWorld, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& source, SceneObject* parent = nullptr);
    // Marks a root object (and so its children) to survive scene loads.
    void SurviveSceneLoads(SceneObject& object);

    // Lookups see active objects only, in creation order, and skip objects being destroyed.
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    std::size_t ObjectCount() const { return objects_.size(); }
    // Every object in creation order, pending ones too, without building a list (for
    // per-frame gathers; `fn` must not create or destroy objects).
    template <class F>
    void ForEachObject(F&& fn) const {
        for (const auto& o : objects_) fn(*o);
    }
    std::vector<SceneObject*> Objects() const;   // every live object, creation order
    std::vector<SceneObject*> RootObjects() const;

    // --- scenes --------------------------------------------------------------------
    // Registers a scene's builder under a name and build position.
    void RegisterScene(std::string name, int buildPosition, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Requests a load at the end of this frame. Unknown scenes: error line, false.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildPosition);
    // Loads at once; for start-up, outside any frame.
    bool LoadSceneNow(std::string_view name);
    const std::string& ActiveSceneName() const { return activeSceneName_; }
    int ActiveScenePosition() const { return activeScenePosition_; }
    std::string SceneNameAt(int buildPosition) const;

    // Runs `build` with activation hooks held back until it returns, so components can
    // refer to each other in OnCreate whatever order they were added in.
    void Build(const std::function<void()>& build);

    // --- time, randomness, systems, services -------------------------------------
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Random& GetRandom() { return random_; }
    MainThreadQueue& MainThread() { return mainThread_; }

    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        static_assert(std::is_base_of_v<EngineSystem, T>, "AddSystem<T>: T must derive from dp::EngineSystem");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        // After every system of its phase or an earlier one (EngineSystem.h).
        const SystemPhase phase = ref.Phase();
        const auto at = std::find_if(systems_.begin(), systems_.end(),
                                     [phase](const auto& s) { return s->Phase() > phase; });
        systems_.insert(at, std::move(owned));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Shared objects that are not systems (the key-value store, SDK handles...).
    template <class T>
    void Provide(std::shared_ptr<T> service) {
        services_[std::type_index(typeid(T))] = std::move(service);
    }
    template <class T>
    T* Service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // --- the frame -----------------------------------------------------------------
    void RunFrame(float unscaledDeltaSeconds);
    // Sets or clears one pause reason. Safe from any thread; see "Application pause" above
    // for when it takes effect.
    void SetPaused(PauseReason reason, bool paused);
    bool PausedFor(PauseReason reason) const;
    // The application went to (true) or came back from (false) the background.
    void SetApplicationPaused(bool paused) { SetPaused(PauseReason::Background, paused); }
    // The paused state the components were last told of.
    bool ApplicationPaused() const { return applicationPaused_; }
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    bool InFrame() const { return inFrame_; }

    // --- used by SceneObject, Component and Transform ------------------------------
    void RefreshActive(SceneObject& object);
    void Reconcile(Component& component);
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(const Component& owner, RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    void CallAfter(Component& owner, double seconds, std::function<void()> fn);
    void CancelCallsOf(const Component& owner);
    bool HasPendingCalls(const Component& owner) const;
    std::size_t RoutineCount() const { return routines_.size(); }

private:
    struct RoutineEntry {
        std::uint64_t id;
        const Component* owner;
        Routine::Handle root;
        bool stopped = false;
        bool running = false;
    };
    struct DelayedCall {
        const Component* owner;
        double deadline;
        std::int64_t queuedFrame;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct SceneEntry {
        std::string name;
        int position;
        SceneBuilder builder;
    };

    template <class F>
    void ForEachLiveComponent(F&& fn);
    void ApplyPauseChange();
    void RunPausedFrame(float unscaledDeltaSeconds);
    void ResumeDueRoutines();
    void RunDueCalls();
    bool ArmAndCheckFinished(RoutineEntry& entry);
    void RunStarts();
    void ProcessDestructions();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void LoadPendingScene();
    void BuildScene(const SceneEntry& scene);
    void ApplyActive(SceneObject& object, bool parentActive);
    void MarkDestroyPending(SceneObject& object);
    const SceneEntry* FindScene(std::string_view name) const;
    const SceneEntry* FindScene(int position) const;
    void CopyChildren(const SceneObject& from, SceneObject& to, std::vector<SceneObject*>& made);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<SceneEntry> scenes_;
    std::vector<RoutineEntry> routines_;
    std::vector<DelayedCall> calls_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<SceneObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<std::pair<Ref<SceneObject>, double>> timedDestroy_;
    std::vector<SceneObject*> heldBack_;  // objects made during Build(), awaiting hooks
    int buildDepth_ = 0;

    Time time_;
    Random random_;
    MainThreadQueue mainThread_;
    std::string activeSceneName_;
    int activeScenePosition_ = -1;
    std::optional<std::string> pendingSceneName_;
    std::uint64_t nextObjectId_ = 1;
    std::uint64_t nextRoutineId_ = 1;
    std::atomic<std::uint32_t> pauseReasons_{0};
    std::thread::id mainThreadId_ = std::this_thread::get_id();
    bool applicationPaused_ = false;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    World* previousCurrent_ = nullptr;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->destroyPending_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (o->destroyPending_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace dp
