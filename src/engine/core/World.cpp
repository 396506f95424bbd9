/*
 * Runs the life of a world: it owns the scene objects, drives their components' hooks frame by
 * frame, and keeps queues for starts, routines, delayed calls, destruction and scene loads.
 * Reconcile decides when OnCreate, OnEnable and OnDisable run; creation through Build holds them
 * back until the whole batch exists. Destroy only marks and queues, and ProcessDestructions later
 * runs the closing hooks and frees the memory. RunFrame ties these together in a fixed order,
 * ending with destruction and then a requested scene load. Hooks may create, destroy or stop
 * things while a list is being walked, so walks go by index, entries are flagged first, and lists
 * are compacted afterwards.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/core/Log.h"

namespace dp {
namespace {

// Worlds nest like a stack: each constructor puts itself here and remembers the one before, which
// its destructor puts back.
World* g_current = nullptr;

// Game time accumulates float deltas; a wait of 5 s at 50 frames a second should end on
// frame 250, not 251, so due times allow for that rounding.
constexpr double kDueTolerance = 1e-4;

// Appends in pre-order, a parent before its children, which fixes the order in which the
// destruction hooks visit a tree.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    Transform& t = root.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) CollectSubtree(t.GetChild(i).GetObject(), out);
}

// Rethrowing is how the held exception's type is recovered; anything not derived from
// std::exception gets the fixed text. The pointer must not be null.
std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

World::World() : previousCurrent_(g_current) { g_current = this; }

// Tears down in dependency order: hooks run first, while objects, systems and services all still
// exist, and the containers are emptied afterwards.
World::~World() {
    for (auto& o : objects_) {
        if (o->transform_.Parent() == nullptr) MarkDestroyPending(*o);
    }
    // Queues children as well as roots. When a root's teardown has already taken a child along,
    // the child's removed_ flag makes ProcessDestructions pass over it.
    for (auto& o : objects_) pendingDestroy_.emplace_back(*o);
    ProcessDestructions();
    // Coroutine frames are owned by hand here, so any that the teardown did not end must be
    // destroyed before their entries are cleared.
    for (auto& e : routines_)
        if (e.root) e.root.destroy();
    routines_.clear();
    calls_.clear();
    objects_.clear();
    systems_.clear();
    // Services (SDK handles) may still post to the main-thread queue while they shut down;
    // the queue is a member destroyed after this body, so it outlives them. What is left in
    // it is dropped unrun: the objects it would touch are gone.
    services_.clear();
    // If a newer world is still current, it stays so.
    if (g_current == this) g_current = previousCurrent_;
}

World* World::Current() { return g_current; }

// --- objects -------------------------------------------------------------------

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name), nextObjectId_++));
    SceneObject& o = *objects_.back();
    // Inside a Build the object is listed for later, and Reconcile ignores its components until
    // the outermost Build releases it.
    if (buildDepth_ > 0) {
        o.heldBack_ = true;
        heldBack_.push_back(&o);
    }
    if (parent != nullptr) {
        o.transform_.SetParent(&parent->transform_, false);  // also sets the active state
    } else {
        o.activeInHierarchy_ = o.activeSelf_;
    }
    return o;
}

// Marks the whole subtree at once, so lookups and per-frame walks leave the children out too,
// although only the top object is queued.
void World::MarkDestroyPending(SceneObject& object) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    for (SceneObject* o : subtree) o->destroyPending_ = true;
}

void World::Destroy(SceneObject& object) {
    // A second request, or one for an object below a doomed parent, ends here. A child destroyed
    // before its parent has its own earlier queue entry and is detached before the parent's turn.
    if (object.destroyPending_) return;
    MarkDestroyPending(object);
    pendingDestroy_.emplace_back(object);
}

void World::Destroy(SceneObject& object, double delaySeconds) {
    if (delaySeconds <= 0.0) {
        Destroy(object);
        return;
    }
    // The deadline is in scaled game time, so it stands still while paused. With TimeSeconds at 10
    // and a delay of 2, the object goes at the end of the first frame that reaches 12. The Ref
    // lets the object die earlier without leaving a stale pointer.
    timedDestroy_.emplace_back(Ref<SceneObject>(object), time_.TimeSeconds() + delaySeconds);
}

void World::Destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    pendingComponentDestroy_.emplace_back(component);
}

// Copies one level and recurses into the children. The top object's position and rotation are left
// to Instantiate, while children keep their local pose. Objects and components already marked for
// destruction are not copied.
void World::CopyChildren(const SceneObject& from, SceneObject& to, std::vector<SceneObject*>& made) {
    to.tag_ = from.tag_;
    to.layer_ = from.layer_;
    to.activeSelf_ = from.activeSelf_;
    to.transform_.SetLocalScale(from.transform_.LocalScale());
    for (const auto& c : from.components_) {
        if (c->destroyPending_) continue;
        std::unique_ptr<Component> copy = c->Clone();
        if (!copy) {
            Log::Error("Template copy of '" + from.name_ + "' left out a " + c->ComponentName() +
                       " that cannot be copied");
            continue;
        }
        // The copy must go through its own OnCreate, OnEnable and Start, however far its source
        // has got. The two counts return to zero because no routine or delayed call in the world's
        // lists belongs to the copy.
        copy->created_ = copy->enabledHook_ = copy->started_ = copy->destroyPending_ = false;
        copy->routineCount_ = copy->callCount_ = 0;
        to.Attach(std::move(copy));
    }
    const Transform& ft = from.transform_;
    for (int i = 0; i < ft.ChildCount(); ++i) {
        const SceneObject& child = ft.GetChild(i).GetObject();
        if (child.destroyPending_) continue;
        SceneObject& c = CreateObject(child.name_, &to);
        c.transform_.SetLocalPosition(child.transform_.LocalPosition());
        c.transform_.SetLocalRotation(child.transform_.LocalRotation());
        made.push_back(&c);
        CopyChildren(child, c, made);
    }
}

SceneObject& World::Instantiate(const SceneObject& source, const glm::vec3& positionWorld,
                                const glm::quat& rotationWorld, SceneObject* parent) {
    SceneObject* copy = nullptr;
    // Build delays the hooks until children, components and pose are in place, so OnCreate already
    // sees the final position. Inside an outer Build they wait for that one to end, and the
    // returned object has not run OnCreate yet.
    Build([&] {
        copy = &CreateObject(source.name_, parent);
        std::vector<SceneObject*> made{copy};
        CopyChildren(source, *copy, made);
        copy->transform_.SetPosition(positionWorld);
        copy->transform_.SetRotation(rotationWorld);
    });
    return *copy;
}

// Uses the source's world pose even when a parent is given, so the copy appears where the source
// is rather than at the same offset from the new parent.
SceneObject& World::Instantiate(const SceneObject& source, SceneObject* parent) {
    return Instantiate(source, source.transform_.Position(), source.transform_.Rotation(), parent);
}

void World::SurviveSceneLoads(SceneObject& object) {
    // LoadPendingScene reads the flag on roots alone, so the mark goes to the root and keeps the
    // whole tree, siblings included.
    object.transform_.Root().GetObject().surviveSceneLoads_ = true;
}

// Inactive and doomed objects are not found. Among equal names the one created first wins, since
// new objects are appended.
SceneObject* World::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->name_ == name) return o.get();
    return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

// A snapshot that also holds inactive and doomed objects, unlike the lookups above.
std::vector<SceneObject*> World::Objects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> World::RootObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o->transform_.Parent() == nullptr) out.push_back(o.get());
    return out;
}

// --- activation ------------------------------------------------------------------

void World::RefreshActive(SceneObject& object) {
    const Transform* parent = object.transform_.Parent();
    ApplyActive(object, parent == nullptr || parent->GetObject().activeInHierarchy_);
}

void World::ApplyActive(SceneObject& object, bool parentActive) {
    bool now = parentActive && object.activeSelf_;
    // An unchanged result ends the walk, as nothing below can change either. Activating a parent
    // thus leaves a child with activeSelf_ false, and that child's subtree, untouched.
    if (now == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = now;
    for (std::size_t i = 0; i < object.components_.size(); ++i) Reconcile(*object.components_[i]);
    // Hooks above may have changed the hierarchy; walk what is there now.
    for (int i = 0; i < object.transform_.ChildCount(); ++i)
        ApplyActive(object.transform_.GetChild(i).GetObject(), object.activeInHierarchy_);
}

// Brings one component's hooks in line with its present state, and does nothing when they already
// agree. The flags are set before each hook, so a hook that leads back here does not run twice.
void World::Reconcile(Component& c) {
    SceneObject& o = *c.object_;
    if (o.heldBack_) return;
    // A lambda rather than a stored value, because OnCreate can change the answer. A surplus
    // Singleton destroys its own object there, so the second check fails and neither OnEnable nor
    // Start follows.
    auto live = [&] { return o.activeInHierarchy_ && !o.destroyPending_ && !c.destroyPending_; };
    if (live() && !c.created_) {
        c.created_ = true;
        c.OnCreate();
    }
    bool wantEnabled = live() && c.enabled_;
    if (wantEnabled && !c.enabledHook_) {
        c.enabledHook_ = true;
        c.OnEnable();
        // A component switched off and on again before its first Start is queued twice; RunStarts
        // drops the second entry through started_.
        if (!c.started_) pendingStarts_.emplace_back(c);
    } else if (!wantEnabled && c.enabledHook_ && !o.destroyPending_ && !c.destroyPending_) {
        // Destruction calls OnDisable itself, at the end of the frame.
        c.enabledHook_ = false;
        c.OnDisable();
    }
    // Routines end when the object becomes inactive; disabling just the component leaves them
    // running.
    if (!o.activeInHierarchy_) StopRoutinesOf(c);
}

void World::Build(const std::function<void()>& build) {
    ++buildDepth_;
    build();
    // Inner builds only lower the depth; the outermost one releases everything collected.
    if (--buildDepth_ > 0) return;
    std::vector<SceneObject*> held;
    // The list is taken out before any hook runs, so a hook that starts a Build of its own begins
    // with an empty one.
    held.swap(heldBack_);
    std::vector<Ref<SceneObject>> refs(held.begin(), held.end());
    // All objects are released before the first hook, so a hook that touches another object of the
    // batch finds it working normally. The Refs cover objects that a hook removes.
    for (SceneObject* o : held) o->heldBack_ = false;
    for (auto& ref : refs) {
        SceneObject* o = ref.Get();
        if (o == nullptr) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) Reconcile(*o->components_[i]);
    }
}

// --- routines ----------------------------------------------------------------------

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner.object_->activeInHierarchy_) {
        Log::Warning("Routine could not be started because the object '" + owner.object_->name_ +
                     "' is inactive");
        return {};
    }
    RoutineHandle handle{nextRoutineId_++};
    routines_.push_back(RoutineEntry{handle.id, &owner, routine.Release()});
    ++owner.routineCount_;
    std::size_t index = routines_.size() - 1;
    Routine::Handle root = routines_[index].root;
    // While this is set, a stop from inside the routine only flags the entry. Destroying the frame
    // of a coroutine that is executing would be undefined behaviour, so the cleanup waits until
    // resume() has returned.
    routines_[index].running = true;
    root.resume();
    // The vector may have grown while it ran.
    routines_[index].running = false;
    ArmAndCheckFinished(routines_[index]);
    return handle;
}

// Returns true when the entry is over (finished or stopped) and its frame destroyed.
bool World::ArmAndCheckFinished(RoutineEntry& e) {
    // Also called on entries already ended: the emptied root keeps the frame from being destroyed,
    // and the owner's count from being lowered, a second time.
    if (e.stopped || e.root.done()) {
        if (e.root && e.root.done() && e.root.promise().error) {
            Log::Error("Routine stopped by an error: " + ErrorText(e.root.promise().error));
        }
        if (e.root) {
            e.root.destroy();
            e.root = {};
            --const_cast<Component*>(e.owner)->routineCount_;
        }
        e.stopped = true;
        return true;
    }
    WaitState& w = LeafOf(e.root).promise().wait;
    // A wait is armed once, when the routine suspends, so its time counts from that moment. A
    // ScaledSeconds wait of 2 armed at game time 10 is due at 12, which takes 4 real seconds at a
    // time scale of 0.5.
    if (!w.armed) {
        w.armed = true;
        w.suspendedFrame = time_.FrameCount();
        if (w.kind == WaitKind::ScaledSeconds) w.deadline = time_.TimeSeconds() + w.seconds;
        if (w.kind == WaitKind::RealSeconds) w.deadline = time_.RealTimeSeconds() + w.seconds;
    }
    return false;
}

void World::StopRoutine(const Component& owner, RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : routines_) {
        // The owner has to match as well as the id, so a component cannot stop another one's
        // routine.
        if (e.id != handle.id || e.owner != &owner || e.stopped) continue;
        e.stopped = true;
        if (!e.running) ArmAndCheckFinished(e);
        return;
    }
}

void World::StopRoutinesOf(const Component& owner) {
    // The count spares a walk through all routines for components that have none, which matters
    // because each deactivation and destruction calls this.
    if (owner.routineCount_ == 0) return;
    for (auto& e : routines_) {
        if (e.owner != &owner || e.stopped) continue;
        e.stopped = true;
        if (!e.running) ArmAndCheckFinished(e);
    }
}

void World::ResumeDueRoutines() {
    // Routines started during this pass lie beyond n and have already run to their first wait.
    // Entries are reached by index because such a start can reallocate the vector.
    const std::size_t n = routines_.size();
    const std::int64_t frame = time_.FrameCount();
    for (std::size_t i = 0; i < n; ++i) {
        if (routines_[i].stopped) continue;
        Routine::Handle leaf = LeafOf(routines_[i].root);
        WaitState& w = leaf.promise().wait;
        // Each wait lasts at least until the next frame, even one of zero seconds: a routine
        // started in Update of frame 7 resumes in frame 8 at the earliest.
        if (w.suspendedFrame == frame) continue;
        bool due = false;
        switch (w.kind) {
            case WaitKind::NextFrame: due = true; break;
            // With a deadline of 5.0 and an accumulated time of 4.99995, adding 0.0001 gives
            // 5.00005, so the wait ends in this frame.
            case WaitKind::ScaledSeconds: due = time_.TimeSeconds() + kDueTolerance >= w.deadline; break;
            case WaitKind::RealSeconds: due = time_.RealTimeSeconds() + kDueTolerance >= w.deadline; break;
            case WaitKind::Until: due = !w.predicate || w.predicate(); break;
        }
        // The predicate may have stopped this routine.
        if (!due || routines_[i].stopped) continue;
        routines_[i].running = true;
        leaf.resume();
        routines_[i].running = false;
        ArmAndCheckFinished(routines_[i]);
    }
    // Entries are removed only after the pass, which keeps the indices used above and in
    // StartRoutine valid meanwhile.
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped && !e.running; });
}

// --- delayed calls -----------------------------------------------------------------

void World::CallAfter(Component& owner, double seconds, std::function<void()> fn) {
    // The frame number keeps a call with zero delay from running in the frame that queued it.
    calls_.push_back(DelayedCall{&owner, time_.TimeSeconds() + seconds, time_.FrameCount(), std::move(fn)});
    ++owner.callCount_;
}

void World::CancelCallsOf(const Component& owner) {
    if (owner.callCount_ == 0) return;
    for (auto& c : calls_) {
        if (c.owner != &owner || c.cancelled) continue;
        // Flagged rather than erased, since this can be reached from a call that RunDueCalls is
        // running.
        c.cancelled = true;
        --const_cast<Component*>(c.owner)->callCount_;
    }
}

bool World::HasPendingCalls(const Component& owner) const { return owner.callCount_ > 0; }

void World::RunDueCalls() {
    const std::size_t n = calls_.size();
    const std::int64_t frame = time_.FrameCount();
    // Due calls run in the order they were queued, not by deadline.
    for (std::size_t i = 0; i < n; ++i) {
        DelayedCall& c = calls_[i];
        if (c.cancelled || c.queuedFrame == frame) continue;
        if (time_.TimeSeconds() + kDueTolerance < c.deadline) continue;
        // Closed before it runs, so HasPendingCalls no longer counts it and a call that destroys
        // its own owner does not lower the count twice.
        c.cancelled = true;
        --const_cast<Component*>(c.owner)->callCount_;
        // Moved out first because fn() may add calls and reallocate calls_, which would destroy
        // the function while it runs.
        auto fn = std::move(c.fn);
        fn();  // may add calls; `c` is not used after this
    }
    std::erase_if(calls_, [](const DelayedCall& c) { return c.cancelled; });
}

// --- scenes --------------------------------------------------------------------------

void World::RegisterScene(std::string name, int buildPosition, SceneBuilder builder) {
    // Name and position are both unique keys. With "A" at 0 and "B" at 1, registering "A" at 1
    // removes both old entries.
    std::erase_if(scenes_, [&](const SceneEntry& s) { return s.name == name || s.position == buildPosition; });
    scenes_.push_back(SceneEntry{std::move(name), buildPosition, std::move(builder)});
}

const World::SceneEntry* World::FindScene(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

const World::SceneEntry* World::FindScene(int position) const {
    for (const auto& s : scenes_)
        if (s.position == position) return &s;
    return nullptr;
}

bool World::HasScene(std::string_view name) const { return FindScene(name) != nullptr; }

std::string World::SceneNameAt(int buildPosition) const {
    const SceneEntry* s = FindScene(buildPosition);
    return s != nullptr ? s->name : std::string();
}

// Only records the request; RunFrame carries it out at its end. A later valid request replaces an
// earlier one, and an unknown name leaves the earlier one standing.
bool World::LoadScene(std::string_view name) {
    const SceneEntry* s = FindScene(name);
    if (s == nullptr) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return false;
    }
    pendingSceneName_ = s->name;
    return true;
}

bool World::LoadScene(int buildPosition) {
    const SceneEntry* s = FindScene(buildPosition);
    if (s == nullptr) {
        Log::Error("Scene at build position " + std::to_string(buildPosition) +
                   " couldn't be loaded because none is registered there");
        return false;
    }
    pendingSceneName_ = s->name;
    return true;
}

// Unloads and frees the old scene within the call, so pointers to its objects end here.
bool World::LoadSceneNow(std::string_view name) {
    if (!LoadScene(name)) return false;
    LoadPendingScene();
    return true;
}

void World::LoadPendingScene() {
    if (!pendingSceneName_) return;
    const SceneEntry* found = FindScene(*pendingSceneName_);
    // Cleared before building, so a load requested by the new scene's own hooks is kept for the
    // next time.
    pendingSceneName_.reset();
    if (found == nullptr) return;
    const SceneEntry scene = *found;  // builders may register scenes while they run
    for (auto& o : objects_) {
        if (o->transform_.Parent() == nullptr && !o->surviveSceneLoads_ && !o->destroyPending_) Destroy(*o);
    }
    // The old scene's OnDestroy hooks finish and its Refs go dead before the new one is built, so
    // a SingletonScene in the new scene finds the instance empty and registers.
    ProcessDestructions();
    timedDestroy_.clear();
    BuildScene(scene);
    for (auto& s : systems_) s->OnSceneLoaded(*this);
    ProcessDestructions();
}

void World::BuildScene(const SceneEntry& scene) {
    // Set before the builder runs, so that builder and OnCreate hooks already read the new scene's
    // name and position.
    activeSceneName_ = scene.name;
    activeScenePosition_ = scene.position;
    Build([&] { scene.builder(*this); });
}

// --- destruction -----------------------------------------------------------------------

void World::DestroyComponentNow(Component& c) {
    if (c.enabledHook_) {
        c.enabledHook_ = false;
        c.OnDisable();
    }
    // Comes after OnDisable so that routines and calls started in that hook end too.
    StopRoutinesOf(c);
    CancelCallsOf(c);
    // A component whose object never became active has not run OnCreate and gets no OnDestroy.
    if (c.created_) c.OnDestroy();
    auto& list = c.object_->components_;
    std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void World::DestroyNow(SceneObject& root) {
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    // Systems are told first, while the subtree is still linked and its components have not been
    // shut down.
    for (SceneObject* o : subtree)
        for (auto& s : systems_) s->OnObjectDestroying(*o);
    // The whole subtree is disabled before the first OnDestroy, so a component can still reach its
    // siblings and children in OnDisable.
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.enabledHook_) continue;
            c.enabledHook_ = false;
            c.OnDisable();
        }
    }
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            StopRoutinesOf(c);
            CancelCallsOf(c);
            if (c.created_ && !c.destroyPending_) {
                c.destroyPending_ = true;
                c.OnDestroy();
            }
        }
    }
    if (Transform* parent = root.transform_.Parent()) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform_), siblings.end());
        root.transform_.parent_ = nullptr;
    }
    // The Refs die now, but the memory stays until ProcessDestructions compacts objects_, so
    // pointers held by the walks in progress remain valid until then.
    for (SceneObject* o : subtree) {
        o->removed_ = true;
        o->MarkRefsDead();
        for (auto& c : o->components_) c->MarkRefsDead();
    }
}

void World::ProcessDestructions() {
    // Hooks may destroy more; a few rounds settle any sane chain.
    for (int round = 0; round < 32; ++round) {
        if (pendingDestroy_.empty() && pendingComponentDestroy_.empty()) break;
        std::vector<Ref<Component>> comps;
        // Swapped out so that hooks can queue more for the next round. Components go before
        // objects, so one destroyed on its own is gone before its object's turn. Requests still
        // left after the last round stay queued for the next call.
        comps.swap(pendingComponentDestroy_);
        for (auto& ref : comps)
            if (Component* c = ref.Get()) DestroyComponentNow(*c);
        std::vector<Ref<SceneObject>> objs;
        objs.swap(pendingDestroy_);
        for (auto& ref : objs)
            if (SceneObject* o = ref.Get(); o != nullptr && !o->removed_) DestroyNow(*o);
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->removed_; });
}

// --- the frame -------------------------------------------------------------------------

// The per-frame hooks' one walk: each component not being destroyed, of each object that is
// live (active in the hierarchy, not being destroyed, not held back by Build), in creation
// order. Objects made during the walk wait for the next one. The object is looked at again
// before each of its components, so one that deactivates or destroys its own object is the
// last of that object to run.
template <class F>
void World::ForEachLiveComponent(F&& fn) {
    for (std::size_t i = 0, n = objects_.size(); i < n && i < objects_.size(); ++i) {
        SceneObject& o = *objects_[i];
        for (std::size_t j = 0; j < o.components_.size(); ++j) {
            if (!o.activeInHierarchy_ || o.destroyPending_ || o.heldBack_) break;
            Component& c = *o.components_[j];
            if (!c.destroyPending_) fn(c);
        }
    }
}

void World::RunStarts() {
    std::vector<Ref<Component>> starts;
    // A component enabled from within a Start gets its own Start in the next frame.
    starts.swap(pendingStarts_);
    for (auto& ref : starts) {
        Component* c = ref.Get();
        // An entry dropped here because the component is disabled is not lost: started_ stays
        // false, so Reconcile queues it again on the next enable.
        if (c == nullptr || c->started_ || !c->enabledHook_ || c->destroyPending_) continue;
        if (c->object_->destroyPending_ || !c->object_->activeInHierarchy_) continue;
        c->started_ = true;
        c->Start();
    }
}

void World::RunFrame(float unscaledDeltaSeconds) {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnBeforeFrame(*this, unscaledDeltaSeconds);
    ApplyPauseChange();
    if (applicationPaused_) {
        RunPausedFrame(unscaledDeltaSeconds);
        return;
    }
    // While set, SetPaused only records its reason, so one frame is never part paused and part
    // running.
    inFrame_ = true;
    time_.BeginFrame(unscaledDeltaSeconds);
    const float dt = time_.DeltaSeconds();

    mainThread_.Drain();                                   // 1
    for (auto& s : systems_) s->OnInput(*this);
    for (auto& s : systems_) s->OnPhysics(*this, dt);      // 2
    // Starts come before the updates, so a component created earlier in this frame has its Start
    // before its first Update.
    RunStarts();                                           // 3
    ForEachLiveComponent([dt](Component& c) {             // 4
        if (c.started_ && c.enabledHook_) c.Update(dt);
    });
    ResumeDueRoutines();                                   // 5
    RunDueCalls();
    ForEachLiveComponent([dt](Component& c) {             // 6
        if (c.started_ && c.enabledHook_) c.LateUpdate(dt);
    });
    for (auto& s : systems_) s->OnAnimation(*this, dt);    // 7
    for (auto& s : systems_) s->OnRender(*this);           // 8

    for (auto& [ref, deadline] : timedDestroy_) {          // 9
        if (SceneObject* o = ref.Get(); o != nullptr && time_.TimeSeconds() + kDueTolerance >= deadline) {
            Destroy(*o);
            // The empty Ref lets the erase below drop this timer, together with those whose object
            // has died by another way.
            ref.Reset();
        }
    }
    std::erase_if(timedDestroy_, [](const auto& p) { return !p.first.Alive(); });
    ProcessDestructions();
    LoadPendingScene();
    inFrame_ = false;
}

// Keeps input and drawing alive, and updates just the components that ask for it, with a zero
// delta. Starts, routines, delayed calls, posted work, destruction and scene loads stay queued
// until a running frame.
void World::RunPausedFrame(float unscaledDeltaSeconds) {
    inFrame_ = true;
    time_.BeginPausedFrame(unscaledDeltaSeconds);
    for (auto& s : systems_) s->OnInput(*this);
    auto runsPaused = [](const Component& c) { return c.started_ && c.enabledHook_ && c.RunsWhileApplicationPaused(); };
    ForEachLiveComponent([&](Component& c) {
        if (runsPaused(c)) c.Update(0.0f);
    });
    ForEachLiveComponent([&](Component& c) {
        if (runsPaused(c)) c.LateUpdate(0.0f);
    });
    for (auto& s : systems_) s->OnRender(*this);
    inFrame_ = false;
}

void World::SetPaused(PauseReason reason, bool paused) {
    // One bit per reason, and the application runs again only when all are clear. Reasons 0 and 2
    // give 1 + 4 = 5; clearing reason 0 leaves 4, still paused.
    const std::uint32_t bit = 1u << static_cast<unsigned>(reason);
    if (paused) pauseReasons_.fetch_or(bit);
    else pauseReasons_.fetch_and(~bit);
    // Hooks run only on the main thread and between frames; otherwise the recorded bits take
    // effect at the start of the next RunFrame.
    if (std::this_thread::get_id() == mainThreadId_ && !inFrame_) ApplyPauseChange();
}

bool World::PausedFor(PauseReason reason) const {
    return (pauseReasons_.load() & (1u << static_cast<unsigned>(reason))) != 0;
}

void World::ApplyPauseChange() {
    const bool paused = pauseReasons_.load() != 0;
    // Hooks fire on a change only, so a pause set and cleared between two checks goes unnoticed by
    // components.
    if (paused == applicationPaused_) return;
    applicationPaused_ = paused;
    ForEachLiveComponent([paused](Component& c) {
        if (c.enabledHook_) c.OnPauseChange(paused);
    });
}

}  // namespace dp
