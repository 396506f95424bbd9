/*
 * Runs a Bullet dynamics world for the engine's colliders and rigidbodies, with one entry per
 * object, looked up by object id. Registering a component only records it; a sync pass, run before
 * a fixed step or a query, compares the entries with what was last built and rebuilds or moves
 * their Bullet objects. A step then adds gravity, lets Bullet move the bodies, writes the poses
 * back to the Transforms and works out which trigger contacts began or ended. Bullet objects carry
 * a pointer to their proxy and shapes a pointer to their collider, which is how contacts and query
 * hits find their way back to components.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace dp {
namespace {

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// The two libraries order quaternion parts differently: btQuaternion's constructor takes w last,
// glm's takes it first.
btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

bool IsLive(const Component& c) { return c.IsActiveAndEnabled(); }

// Floor for radii and half extents, so a collider of zero size or scale still gives Bullet a shape
// with volume. Raycast also uses it as the radius of its start probe.
constexpr float kMinExtent = 1e-4f;

// Bullet shapes for a collider, with the object's scale baked in. Bullet's boxes and
// capsules keep their outer extent whatever their collision margin, so sizes are exact.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, const glm::vec3& scale) {
    // Expects a scale without negative parts; Build passes the absolute value.
    switch (s.kind) {
        case ColliderKind::Sphere: {
            // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 3,
            // 2) becomes 1.5.
            const float k = std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(kMinExtent, s.radius * k));
        }
        case ColliderKind::Box: {
            // btBoxShape takes half extents: an edge of 2 at scale 3 gives 3.
            const glm::vec3 half = glm::max(glm::abs(s.size) * scale * 0.5f, glm::vec3(kMinExtent));
            return std::make_unique<btBoxShape>(ToBt(half));
        }
        case ColliderKind::Capsule: {
            // The capsule stands along y, so only x and z can widen it, and the larger of the two
            // counts.
            const float r = std::max(kMinExtent, s.radius * std::max(scale.x, scale.z));
            // Bullet's capsule height leaves out the two caps: height 2 and radius 0.5 at scale 1
            // give 1. A capsule shorter than its own diameter gets 0 and acts as a sphere.
            const float h = std::max(0.0f, s.height * scale.y - 2.0f * r);  // cylinder part
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    // Reached only for a kind outside the enum.
    return std::make_unique<btSphereShape>(kMinExtent);
}

}  // namespace

struct PhysicsWorld::Impl {
    struct Entry;

    // One Bullet collision object: a collider that follows its Transform, or the
    // compound body of a simulated object.
    struct Proxy {
        // Stays valid for the proxy's life: entries are held by pointer in the map, and their
        // proxies go before they do.
        Entry* entry = nullptr;
        Collider* collider = nullptr;  // null for a simulated body
        bool trigger = false;
        bool dynamic = false;
        bool ghost = false;  // a simulated body without solid colliders: touches nothing
        int layer = 0;
        // Carries no rotation; SyncPose and Step multiply the object's pose by it.
        btTransform offset = btTransform::getIdentity();  // collider centre, object space
        // Bullet does not own shapes, so the proxy does. The shapes are declared before the object
        // that uses them, so that object is destroyed first.
        std::unique_ptr<btCollisionShape> shape;
        std::vector<std::unique_ptr<btCollisionShape>> childShapes;
        std::vector<Collider*> childColliders;
        std::unique_ptr<btCollisionObject> object;
        // Unchecked cast: call it only on a dynamic proxy, as the others hold a plain
        // btCollisionObject.
        btRigidBody* Body() const { return static_cast<btRigidBody*>(object.get()); }
    };

    // A collider as it was at the last build. Its settings are public fields that can change
    // without notice, so NeedsRebuild finds edits by comparing them with this copy.
    struct ColliderState {
        Collider* collider;
        bool live;
        bool trigger;
        ColliderShape shape;
        bool operator==(const ColliderState&) const = default;
    };

    // One object's registered components, the state its Bullet objects were built from, and those
    // objects. The built values mean something only while built is true.
    struct Entry {
        SceneObject* object = nullptr;
        std::vector<Collider*> colliders;  // registration order
        Rigidbody* body = nullptr;

        bool built = false;
        std::vector<ColliderState> builtColliders;
        bool builtBodyLive = false;
        bool builtKinematic = false;
        int builtLayer = 0;
        glm::vec3 builtScale{1.0f};
        float builtMass = 1.0f;
        std::vector<std::unique_ptr<Proxy>> proxies;
        // Points into proxies. Set only while the object is simulated, that is, with a live,
        // non-kinematic body; RemoveProxies clears it, so don't keep a copy across a sync.
        Proxy* dynamicProxy = nullptr;

        bool hasPose = false;  // the pose Bullet holds for this object
        // The pose last exchanged with the Transform in either direction. A Transform that differs
        // from it was moved by someone other than Step.
        glm::vec3 syncedPosition{0.0f};
        glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // Serials of the two colliders, the smaller in a, so a pair has one key whichever way round
    // Bullet reports it: serials 7 and 3 give {3, 7}.
    struct ContactKey {
        std::uint64_t a;
        std::uint64_t b;
        auto operator<=>(const ContactKey&) const = default;
    };
    // A trigger contact that is going on. The Refs are tested before an event is sent, because an
    // earlier handler may have destroyed either object.
    struct Contact {
        ContactKey key;
        Collider* a;
        Collider* b;
        Ref<SceneObject> objectA;
        Ref<SceneObject> objectB;
    };

    // Decides which pairs the broadphase keeps at all. It takes the place of Bullet's own group
    // and mask test, so the layer table is the only layer rule.
    struct Filter : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const Proxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
            const Proxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
            if (a == nullptr || b == nullptr) return false;
            // Colliders of one object do not pair with each other, so a trigger on a body does not
            // report that body's own solid colliders.
            if (a->entry == b->entry || a->ghost || b->ghost) return false;
            if (!impl->LayersCollide(a->layer, b->layer)) return false;
            // Two solid colliders that both follow their Transforms have nothing to solve or
            // report, so a level's static parts form no pairs among themselves.
            return a->trigger || b->trigger || a->dynamic || b->dynamic;
        }
    };

    // Trigger pairs are tested after each step (see DetectContacts), not by the solver.
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        // Without this the solver's pass would also process the trigger pairs the filter let
        // through.
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            const Proxy* pa = ProxyOf(a);
            const Proxy* pb = ProxyOf(b);
            if ((pa != nullptr && pa->trigger) || (pb != nullptr && pb->trigger)) return false;
            return btCollisionDispatcher::needsCollision(a, b);
        }
    };

    // Null for an object without a proxy, such as the probe Overlap makes; callers test for it.
    static const Proxy* ProxyOf(const btCollisionObject* o) {
        return o == nullptr ? nullptr : static_cast<const Proxy*>(o->getUserPointer());
    }
    static Collider* ColliderOf(const btCollisionShape* s) {
        return s == nullptr ? nullptr : static_cast<Collider*>(s->getUserPointer());
    }

    explicit Impl(const PhysicsSettings& s)
        : settings(s), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        // The filter reads layers through this pointer, so it is set before anything can be added
        // to the world.
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Bullet then skips the bounds of inactive objects. In exchange, code here that moves an
        // object must call updateSingleAabb, or the pair search and the queries use its old
        // bounds.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, 0, 0));  // integrated here, see Step
        // Every layer collides with every other until SetLayersCollide clears a bit.
        layerRows.fill(0xFFFFFFFFu);
        // OnPhysics divides by the step length, so zero or less falls back to 0.02.
        if (settings.fixedStepSeconds <= 0.0f) settings.fixedStepSeconds = 0.02f;
        if (settings.maxStepsPerFrame < 1) settings.maxStepsPerFrame = 1;
    }

    ~Impl() {
        // The entries are declared after the world and so are destroyed before it. Without this
        // the world would be torn down holding pointers to freed objects.
        for (auto& [id, e] : entries) RemoveProxies(*e);
    }

    bool LayersCollide(int a, int b) const {
        // A layer outside 0..31 has no row or bit in the table and collides with everything.
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        // Row a holds one bit per other layer. With bit 5 cleared in row 2, (row >> 5) & 1 is 0
        // and layers 2 and 5 pass through each other.
        return (layerRows[static_cast<std::size_t>(a)] >> b) & 1u;
    }

    Entry& EntryFor(SceneObject& object) {
        // The lookup inserts an empty slot for an unknown id, which is then filled, so the
        // returned reference is never to a null entry.
        auto& slot = entries[object.Id()];
        if (!slot) {
            slot = std::make_unique<Entry>();
            slot->object = &object;
        }
        return *slot;
    }
    Entry* FindEntry(const SceneObject& object) {
        auto it = entries.find(object.Id());
        return it == entries.end() ? nullptr : it->second.get();
    }
    void EraseIfEmpty(const SceneObject& object) {
        auto it = entries.find(object.Id());
        // An entry stays while any collider or a rigidbody is still registered on the object.
        if (it == entries.end() || !it->second->colliders.empty() || it->second->body != nullptr) return;
        RemoveProxies(*it->second);
        entries.erase(it);
    }

    // --- building ----------------------------------------------------------------------

    void RemoveProxies(Entry& e) {
        // Saves the motion before the body is destroyed; BuildBody hands it to the next one, so
        // changing a collider or the scale in flight does not stop the object. This needs e.body,
        // so callers clear that pointer only afterwards.
        if (e.dynamicProxy != nullptr && e.body != nullptr)
            e.body->velocity_ = ToGlm(e.dynamicProxy->Body()->getLinearVelocity());
        // Everything must leave the world before the clear below frees it, since the world keeps
        // raw pointers.
        for (auto& p : e.proxies) {
            if (p->dynamic)
                world.removeRigidBody(p->Body());
            else
                world.removeCollisionObject(p->object.get());
        }
        e.proxies.clear();
        e.dynamicProxy = nullptr;
        // Makes the next SyncAll build the entry again, even if nothing else about it changed.
        e.built = false;
        e.hasPose = false;
    }

    bool NeedsRebuild(const Entry& e) const {
        if (!e.built) return true;
        // Must come before the loop, which indexes both lists with the same i.
        if (e.builtColliders.size() != e.colliders.size()) return true;
        const SceneObject& o = *e.object;
        if (o.Layer() != e.builtLayer) return true;
        const bool bodyLive = e.body != nullptr && IsLive(*e.body);
        // The kinematic flag is compared only while the body is live; on a disabled body it
        // changes nothing that was built.
        if (bodyLive != e.builtBodyLive || (bodyLive && e.body->isKinematic != e.builtKinematic)) return true;
        bool anyLive = false;
        for (std::size_t i = 0; i < e.colliders.size(); ++i) {
            const Collider* c = e.colliders[i];
            const ColliderState& b = e.builtColliders[i];
            const bool live = IsLive(*c);
            anyLive = anyLive || live;
            if (b.collider != c || b.live != live) return true;
            // Edits to a collider that is off are ignored. Switching it on forces a rebuild, which
            // reads the settings afresh.
            if (live && (b.trigger != c->isTrigger || !(b.shape == c->Shape()))) return true;
        }
        // Scale is baked into the shapes, so any change means new ones. An object with nothing
        // live has no shapes to redo and skips the test.
        if ((anyLive || bodyLive) && o.GetTransform().LossyScale() != e.builtScale) return true;
        return false;
    }

    void Build(Entry& e) {
        RemoveProxies(e);
        SceneObject& o = *e.object;
        e.built = true;
        e.builtLayer = o.Layer();
        e.builtBodyLive = e.body != nullptr && IsLive(*e.body);
        e.builtKinematic = e.builtBodyLive && e.body->isKinematic;
        e.builtScale = o.GetTransform().LossyScale();
        e.builtColliders.clear();
        // Colliders that are off are recorded too, so that both lists keep the same indexes for
        // NeedsRebuild.
        for (Collider* c : e.colliders)
            e.builtColliders.push_back({c, IsLive(*c), c->isTrigger, c->Shape()});

        // Sizes use the absolute scale, while centres are multiplied by the signed one: at x scale
        // -2 a centre of 1 moves to -2 and an edge of 2 becomes 4 long.
        const glm::vec3 scale = glm::abs(e.builtScale);
        const bool simulated = e.builtBodyLive && !e.builtKinematic;
        if (simulated) BuildBody(e, scale);
        for (const ColliderState& s : e.builtColliders) {
            // On a simulated object the solid colliders are already part of the compound body. Its
            // triggers still get their own proxies, which Step carries along.
            if (!s.live || (simulated && !s.trigger)) continue;
            auto p = std::make_unique<Proxy>();
            p->entry = &e;
            p->collider = s.collider;
            p->trigger = s.trigger;
            p->layer = e.builtLayer;
            p->offset = btTransform(btQuaternion::getIdentity(), ToBt(s.shape.centre * e.builtScale));
            p->shape = MakeShape(s.shape, scale);
            p->shape->setUserPointer(s.collider);
            p->object = std::make_unique<btCollisionObject>();
            p->object->setCollisionShape(p->shape.get());
            p->object->setUserPointer(p.get());
            int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
            if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            p->object->setCollisionFlags(flags);
            // Moved only by us, with an explicit bounds update; the solver need not wake it.
            p->object->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(p->object.get());
            e.proxies.push_back(std::move(p));
        }
        // The new objects joined the world without a pose, so the sync is forced to place them and
        // refresh their bounds.
        SyncPose(e, true);
    }

    // Joins the live solid colliders into one compound shape. Its origin is the object's origin,
    // which Bullet takes as the centre of mass, so off-centre colliders do not shift it.
    void BuildBody(Entry& e, const glm::vec3& scale) {
        auto p = std::make_unique<Proxy>();
        p->entry = &e;
        p->dynamic = true;
        p->layer = e.builtLayer;
        auto compound = std::make_unique<btCompoundShape>();
        for (const ColliderState& s : e.builtColliders) {
            if (!s.live || s.trigger) continue;
            auto child = MakeShape(s.shape, scale);
            child->setUserPointer(s.collider);
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(s.shape.centre * e.builtScale)),
                                    child.get());
            // Both lists grow in the order the children are added, so a child index reported by
            // Bullet picks the right collider in MakeHit.
            p->childShapes.push_back(std::move(child));
            p->childColliders.push_back(s.collider);
        }
        // Bullet treats a mass of zero as static, so zero and negative values are raised to a tiny
        // positive mass.
        const btScalar mass = std::max(1e-4f, e.body->mass);
        btVector3 inertia(0, 0, 0);
        if (p->childShapes.empty()) {
            // A body without solid colliders must still fall and keep its velocity, so it gets a
            // tiny placeholder sphere that the filter and the queries ignore.
            p->ghost = true;
            p->shape = std::make_unique<btSphereShape>(kMinExtent);
        } else {
            compound->calculateLocalInertia(mass, inertia);
            p->shape = std::move(compound);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, p->shape.get(), inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserPointer(p.get());
        // Stops addRigidBody from giving the body the world's gravity; Step adds gravity to the
        // velocity itself.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
        // Either the velocity saved from the previous body or one stored on the component while
        // there was none.
        body->setLinearVelocity(ToBt(e.body->velocity_));
        if (p->ghost) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // The unclamped value, because SyncAll compares it with the raw field. Storing the clamped
        // one would make a mass of 0 look changed at every sync.
        e.builtMass = e.body->mass;
        p->object = std::move(body);
        world.addRigidBody(p->Body());
        e.dynamicProxy = p.get();
        e.proxies.push_back(std::move(p));
    }

    // Pushes the Transform's pose to Bullet when it changed (or always, when forced).
    void SyncPose(Entry& e, bool force) {
        const Transform& t = e.object->GetTransform();
        const glm::vec3 position = t.Position();
        const glm::quat rotation = t.Rotation();
        // The exact comparison is intended: an untouched Transform returns here, which leaves a
        // sleeping body asleep.
        if (!force && e.hasPose && position == e.syncedPosition && rotation == e.syncedRotation) return;
        e.hasPose = true;
        e.syncedPosition = position;
        e.syncedRotation = rotation;
        const btTransform pose(ToBt(rotation), ToBt(position));
        for (auto& p : e.proxies) {
            if (p->dynamic) {
                btRigidBody* body = p->Body();
                body->setWorldTransform(pose);
                body->setInterpolationWorldTransform(pose);
                // A sleeping body would otherwise hang at its new place instead of falling.
                body->activate(true);
            } else {
                // The offset turns with the object: at (10, 0, 0), turned 90 degrees about y, an
                // offset of (1, 0, 0) puts the collider at (10, 0, -1).
                p->object->setWorldTransform(pose * p->offset);
            }
            world.updateSingleAabb(p->object.get());
        }
    }

    void SyncAll() {
        for (auto& [id, e] : entries) {
            if (NeedsRebuild(*e)) {
                // A rebuild already takes in the current pose and mass, so the finer checks below
                // are skipped.
                Build(*e);
                continue;
            }
            SyncPose(*e, false);
            // A new mass needs no new shapes, so it is set on the existing body, which keeps its
            // contacts and velocity.
            if (e->dynamicProxy != nullptr && e->body->mass != e->builtMass) {
                const btScalar mass = std::max(1e-4f, e->body->mass);
                btVector3 inertia(0, 0, 0);
                // A ghost keeps the zero inertia it was built with.
                if (!e->dynamicProxy->ghost) e->dynamicProxy->shape->calculateLocalInertia(mass, inertia);
                e->dynamicProxy->Body()->setMassProps(mass, inertia);
                e->builtMass = e->body->mass;
            }
        }
    }

    // --- stepping ----------------------------------------------------------------------

    void Step(float dt) {
        // Must come first: it takes in component changes, and it may replace the bodies that the
        // loops below use.
        SyncAll();
        // Half the gravity kick before the move and half after: exact for constant
        // acceleration, so a launched ball follows the closed-form arc.
        const btVector3 halfKick = ToBt(settings.gravity * (0.5f * dt));
        std::vector<Entry*> simulated;
        for (auto& [id, e] : entries) {
            if (e->dynamicProxy == nullptr) continue;
            simulated.push_back(e.get());
            btRigidBody* body = e->dynamicProxy->Body();
            // From rest, with gravity -9.81 and dt 0.02, the first half gives -0.0981 and the move
            // is -0.001962, which is exactly g * dt * dt / 2. A sleeping body gets no kick, or its
            // stored speed would grow while it stays put.
            if (e->body->useGravity && body->isActive()) body->setLinearVelocity(body->getLinearVelocity() + halfKick);
        }
        // Zero substeps makes Bullet take a single step of exactly dt, without its own
        // accumulator; OnPhysics already splits the time.
        world.stepSimulation(dt, 0, dt);
        for (Entry* e : simulated) {
            btRigidBody* body = e->dynamicProxy->Body();
            if (e->body->useGravity && body->isActive()) body->setLinearVelocity(body->getLinearVelocity() + halfKick);
            // The body has moved since Bullet last computed its bounds, and DetectContacts pairs
            // by bounds.
            world.updateSingleAabb(body);
            const btTransform& pose = body->getWorldTransform();
            Transform& t = e->object->GetTransform();
            // Normalising keeps rounding errors in the rotation from building up over many steps.
            t.SetPositionAndRotation(ToGlm(pose.getOrigin()), glm::normalize(ToGlm(pose.getRotation())));
            // What the Transform reads back, so the next sync does not take it for a teleport.
            e->syncedPosition = t.Position();
            e->syncedRotation = t.Rotation();
            // Carries the body's triggers along. The synced pose was just updated, so the next
            // SyncPose sees no change and would leave them behind.
            for (auto& p : e->proxies) {
                if (p->dynamic) continue;
                p->object->setWorldTransform(pose * p->offset);
                world.updateSingleAabb(p->object.get());
            }
        }
        ++steps;
        // The step already paired everything at its synced poses; only simulated bodies
        // have moved since.
        DetectContacts(!simulated.empty());
    }

    // Collects the collider pairs that touch in one discrete closest-points test. Points
    // go to the list only, never into a manifold, so a pair's algorithm keeps no contact
    // state from one step to the next and each test sees only the current poses.
    struct TouchResult : btManifoldResult {
        std::vector<std::pair<Collider*, Collider*>>* touching = nullptr;
        TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                    std::vector<std::pair<Collider*, Collider*>>* out)
            : btManifoldResult(a, b), touching(out) {
            // Asks for no points between shapes that are still apart.
            m_closestPointDistanceThreshold = 0;
        }
        void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
            // Despite its name, depth is a signed distance: 0.03 is a gap and is dropped, while 0
            // and -0.01 count as touching.
            if (depth > 0) return;
            // The wrappers are the leaves in contact (a compound's child, when it is one).
            Collider* a = ColliderOf(m_body0Wrap->getCollisionShape());
            Collider* b = ColliderOf(m_body1Wrap->getCollisionShape());
            if (a == nullptr || b == nullptr || a == b) return;
            if (!(a->isTrigger || b->isTrigger)) return;  // a solid child of a compound
            // One pair can give several contact points; it is listed once.
            if (std::find(touching->begin(), touching->end(), std::make_pair(a, b)) == touching->end())
                touching->emplace_back(a, b);
        }
    };

    // Trigger contacts come from the pairs the broadphase keeps (the ones whose bounds
    // overlap), each tested at the current poses. A trigger pair's closest-points
    // algorithm lives in the pair's own slot, so it is made once per overlap and freed by
    // the pair cache when the bounds part; the solver never runs trigger pairs.
    void DetectContacts(bool repair) {
        // Bodies and the triggers they carry may have entered new bounds since the step formed its
        // pairs. When nothing was simulated the pairs still hold and the search is saved.
        if (repair) world.computeOverlappingPairs();
        touching.clear();
        btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair& pair = pairs[i];
            auto* oa = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            auto* ob = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            const Proxy* pa = ProxyOf(oa);
            const Proxy* pb = ProxyOf(ob);
            // Solid pairs are left to the solver, which keeps its own algorithm in the same slot.
            if (pa == nullptr || pb == nullptr || !(pa->trigger || pb->trigger)) continue;
            const btCollisionObjectWrapper wa(nullptr, oa->getCollisionShape(), oa, oa->getWorldTransform(), -1, -1);
            const btCollisionObjectWrapper wb(nullptr, ob->getCollisionShape(), ob, ob->getWorldTransform(), -1, -1);
            if (pair.m_algorithm == nullptr)
                pair.m_algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
            if (pair.m_algorithm == nullptr) continue;
            pairTouching.clear();
            TouchResult result(&wa, &wb, &pairTouching);
            pair.m_algorithm->processCollision(&wa, &wb, world.getDispatchInfo(), &result);
            for (auto [a, b] : pairTouching) {
                // Puts the older collider first, as ContactKey requires.
                if (a->Serial() > b->Serial()) std::swap(a, b);
                touching.push_back({ContactKey{a->Serial(), b->Serial()}, a, b});
            }
        }
        // Sorting serves twice: unique removes only neighbouring duplicates, and the merge below
        // needs both lists in key order.
        std::sort(touching.begin(), touching.end(),
                  [](const Touch& x, const Touch& y) { return x.key < y.key; });
        touching.erase(std::unique(touching.begin(), touching.end(),
                                   [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                       touching.end());
        // Both lists are in key order: one merge finds what ended, began and went on.
        std::vector<Contact> ended;
        std::vector<Contact> now;
        now.reserve(touching.size());
        std::vector<std::size_t> begun;
        std::size_t k = 0;
        // With old contacts {1,2} and {1,4} and touching pairs {1,3} and {1,4}, {1,2} ends, {1,3}
        // begins, and {1,4} moves across without an event.
        for (const Touch& t : touching) {
            while (k < contacts.size() && contacts[k].key < t.key) ended.push_back(std::move(contacts[k++]));
            if (k < contacts.size() && contacts[k].key == t.key) {
                now.push_back(std::move(contacts[k++]));
            } else {
                begun.push_back(now.size());
                now.push_back(Contact{t.key, t.a, t.b, Ref<SceneObject>(t.a->GetObject()), Ref<SceneObject>(t.b->GetObject())});
            }
        }
        while (k < contacts.size()) ended.push_back(std::move(contacts[k++]));
        // Stored before any event goes out, so a handler that removes a collider or object edits
        // the current list. The events themselves are sent from local copies.
        contacts = std::move(now);
        std::vector<Contact> began;
        began.reserve(begun.size());
        for (std::size_t index : begun) began.push_back(contacts[index]);
        // Exits go out before enters, so a handler sees the old contact end before a new one
        // begins.
        for (Contact& c : ended) DeliverExit(c);
        for (Contact& c : began) {
            // Both objects are looked up again for each send, because the first handler may
            // destroy either one.
            if (SceneObject* a = c.objectA.Get(); a != nullptr && c.objectB.Get() != nullptr) a->SendTriggerEnter(*c.objectB);
            if (SceneObject* b = c.objectB.Get(); b != nullptr && c.objectA.Get() != nullptr) b->SendTriggerEnter(*c.objectA);
        }
    }

    static void DeliverExit(Contact& c) {
        // Each side is told about the other, but only while both objects exist.
        if (SceneObject* a = c.objectA.Get(); a != nullptr && c.objectB.Get() != nullptr) a->SendTriggerExit(*c.objectB);
        if (SceneObject* b = c.objectB.Get(); b != nullptr && c.objectA.Get() != nullptr) b->SendTriggerExit(*c.objectA);
    }

    // Ends every contact that `match` selects; delivers the exits when asked.
    template <class Match>
    void EndContacts(Match match, bool deliver) {
        std::vector<Contact> ended;
        for (auto it = contacts.begin(); it != contacts.end();) {
            if (match(*it)) {
                // Collected first and delivered after the loop, because an exit handler may change
                // the contact list and break the iteration.
                ended.push_back(*it);
                it = contacts.erase(it);
            } else {
                ++it;
            }
        }
        if (deliver)
            for (Contact& c : ended) DeliverExit(c);
    }

    // --- queries -----------------------------------------------------------------------

    bool QueryAccepts(const Proxy* p, std::uint32_t mask) const {
        if (p == nullptr || p->ghost) return false;
        if (p->trigger && !settings.queriesHitTriggers) return false;
        // One bit per layer: mask 8 (binary 1000) accepts layer 3 only.
        return ((mask >> p->layer) & 1u) != 0;
    }

    // Gathers two results: the Bullet objects touched, which a cast then skips, and the single
    // colliders, which OverlapSphere returns.
    struct OverlapCallback : btCollisionWorld::ContactResultCallback {
        const Impl* impl = nullptr;
        std::uint32_t mask = kAllLayers;
        const btCollisionObject* probe = nullptr;
        std::set<const btCollisionObject*> objects;
        std::vector<Collider*> colliders;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return impl->QueryAccepts(ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Bullet may report points slightly before contact; a positive distance is still a
            // gap.
            if (cp.getDistance() > 0) return 0;
            // The probe can be on either side of the pair, so the other one is picked by
            // comparison.
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
            // For a compound body this is the whole body, so a cast that starts inside one of its
            // colliders skips them all.
            objects.insert(other->getCollisionObject());
            Collider* c = ColliderOf(other->getCollisionShape());
            if (c != nullptr && std::find(colliders.begin(), colliders.end(), c) == colliders.end())
                colliders.push_back(c);
            return 0;
        }
    };

    OverlapCallback Overlap(const glm::vec3& centre, float radius, std::uint32_t mask) {
        btSphereShape sphere(std::max(kMinExtent, radius));
        // Used only for this test and never added to the world, so steps and other queries do not
        // see it.
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
        OverlapCallback cb;
        cb.impl = this;
        cb.mask = mask;
        cb.probe = &probe;
        world.contactTest(&probe, cb);
        return cb;
    }

    struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
        const Impl* impl = nullptr;
        std::uint32_t mask = kAllLayers;
        // Must be set before the sweep; needsCollision uses it without a null test.
        const std::set<const btCollisionObject*>* skip = nullptr;
        int childIndex = -1;
        using ClosestConvexResultCallback::ClosestConvexResultCallback;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return !skip->contains(o) && impl->QueryAccepts(ProxyOf(o), mask);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            // For a compound, Bullet reports the child index in the triangle field. It only passes
            // on hits at least as close as the best so far, so the last index stored belongs to
            // the hit that is returned.
            childIndex = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
        const Impl* impl = nullptr;
        std::uint32_t mask = kAllLayers;
        const std::set<const btCollisionObject*>* skip = nullptr;
        // Stays -1 when the hit shape has no parts, and MakeHit then uses the proxy's own
        // collider.
        int childIndex = -1;
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return !skip->contains(o) && impl->QueryAccepts(ProxyOf(o), mask);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            childIndex = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    static PhysicsHit MakeHit(const btCollisionObject* o, int childIndex, const btVector3& point,
                              const btVector3& normal, float distance) {
        const Proxy* p = ProxyOf(o);
        PhysicsHit hit;
        hit.point = ToGlm(point);
        // A zero normal cannot be normalised and is returned as zero.
        hit.normal = normal.length2() > 0 ? ToGlm(normal.normalized()) : glm::vec3(0.0f);
        hit.distance = distance;
        hit.object = p->entry->object;
        hit.collider = p->collider;
        // A simulated body has no collider of its own, so the child index chooses among those in
        // its compound.
        if (hit.collider == nullptr && childIndex >= 0 && childIndex < static_cast<int>(p->childColliders.size()))
            hit.collider = p->childColliders[static_cast<std::size_t>(childIndex)];
        // Without a usable index, the body's first collider stands for the whole.
        if (hit.collider == nullptr && !p->childColliders.empty()) hit.collider = p->childColliders.front();
        return hit;
    }

    // Bullet's default pools hold 4096 manifolds and 4096 pair algorithms (4 MB) up front;
    // a level has a few dozen bodies. The dispatcher allocates past a full pool itself.
    static btDefaultCollisionConstructionInfo GamePools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }

    PhysicsSettings settings;
    // Kept symmetric by SetLayersCollide, so LayersCollide needs to read only one of the two rows.
    std::array<std::uint32_t, 32> layerRows{};
    // The order of this member and the next four matters: the world is built from the ones before
    // it and must be destroyed before them.
    btDefaultCollisionConfiguration config{GamePools()};
    Dispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    Filter filter;
    std::map<std::uint64_t, std::unique_ptr<Entry>> entries;  // by object id: a stable order
    std::vector<Contact> contacts;  // in key order
    struct Touch {
        ContactKey key;
        Collider* a;
        Collider* b;
    };
    std::vector<Touch> touching;                               // scratch, kept between steps
    std::vector<std::pair<Collider*, Collider*>> pairTouching;  // scratch
    // Starts at 1, because 0 is what a collider holds before it is first registered.
    std::uint64_t nextSerial = 1;
    // Time not yet simulated. After OnPhysics it is less than one step.
    double accumulator = 0.0;
    std::int64_t steps = 0;
    bool adopted = false;
};

// --- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : impl_(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() {
    for (auto& [id, e] : impl_->entries) {
        // Components can outlive the world, so their pointers to it are cleared while the entries
        // still exist.
        for (Collider* c : e->colliders) c->physics_ = nullptr;
        if (e->body != nullptr) e->body->physics_ = nullptr;
    }
}

glm::vec3 PhysicsWorld::Gravity() const { return impl_->settings.gravity; }
// Read afresh by each step, so no body has to be updated.
void PhysicsWorld::SetGravity(const glm::vec3& gravity) { impl_->settings.gravity = gravity; }
bool PhysicsWorld::QueriesHitTriggers() const { return impl_->settings.queriesHitTriggers; }
// Read for each candidate during a query, so the next query already follows it.
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { impl_->settings.queriesHitTriggers = hit; }
const PhysicsSettings& PhysicsWorld::Settings() const { return impl_->settings; }
std::int64_t PhysicsWorld::StepCount() const { return impl_->steps; }

void PhysicsWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Error("SetLayersCollide: layers are 0..31, got " + std::to_string(layerA) + " and " +
                   std::to_string(layerB));
        return;
    }
    // Sets one bit in one row. It is called for both orders, so the order of the arguments does
    // not matter.
    auto set = [&](int row, int column) {
        auto& bits = impl_->layerRows[static_cast<std::size_t>(row)];
        bits = collide ? (bits | (1u << column)) : (bits & ~(1u << column));
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Bullet filters pairs when they form; rebuilding lets existing ones be filtered again.
    for (auto& [id, e] : impl_->entries) impl_->RemoveProxies(*e);
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const { return impl_->LayersCollide(layerA, layerB); }

void PhysicsWorld::OnPhysics(World& world, float scaledDt) {
    // Components made before this system was added have not found it; take them in now.
    if (!impl_->adopted) {
        impl_->adopted = true;
        for (Collider* c : world.FindObjectsOfType<Collider>(true)) Register(*c);
        for (Rigidbody* b : world.FindObjectsOfType<Rigidbody>(true)) Register(*b);
    }
    // A paused frame runs no step, though components have already been taken in above.
    if (scaledDt <= 0.0f) return;
    const double step = impl_->settings.fixedStepSeconds;
    impl_->accumulator += scaledDt;
    // A little slack, so frames of exactly one step never lose one to rounding.
    const double slack = step * 1e-4;
    // With a step of 0.02 and 0.05 gathered, n is 2 and 0.01 is left for later frames.
    int n = static_cast<int>(std::floor((impl_->accumulator + slack) / step));
    impl_->accumulator -= n * step;
    // The slack can round up: 0.0199999 counts as one full step and leaves a tiny negative rest,
    // which is dropped.
    if (impl_->accumulator < 0.0) impl_->accumulator = 0.0;
    // A hitch of 0.5 seconds asks for 25 steps at the default settings; 8 are run and the rest of
    // the time is discarded.
    if (n > impl_->settings.maxStepsPerFrame) {
        n = impl_->settings.maxStepsPerFrame;
        impl_->accumulator = 0.0;
    }
    for (int i = 0; i < n; ++i) impl_->Step(static_cast<float>(step));
}

void PhysicsWorld::OnObjectDestroying(SceneObject& object) {
    Impl::Entry* e = impl_->FindEntry(object);
    if (e == nullptr) return;
    // Comes first, while the colliders and their object can still be read and the other side can
    // still be told.
    impl_->EndContacts(
        [&](const Impl::Contact& c) { return &c.a->GetObject() == &object || &c.b->GetObject() == &object; }, true);
    // Exit handlers may have touched the entry; look it up again.
    e = impl_->FindEntry(object);
    if (e == nullptr) return;
    for (Collider* c : e->colliders) c->physics_ = nullptr;
    if (e->body != nullptr) e->body->physics_ = nullptr;
    impl_->RemoveProxies(*e);
    // Erases by id only after the proxies have left the world, as the entry owns them.
    impl_->entries.erase(object.Id());
}

void PhysicsWorld::Register(Collider& collider) {
    // Makes registering twice harmless, so OnPhysics can take in every component without asking
    // which are already known.
    if (collider.physics_ == this) return;
    Impl::Entry& e = impl_->EntryFor(collider.GetObject());
    // Nothing is built here; the changed count makes NeedsRebuild do it at the next sync.
    e.colliders.push_back(&collider);
    collider.physics_ = this;
    // Taken from a rising counter, so a collider that is registered again moves to the end of the
    // order.
    collider.serial_ = impl_->nextSerial++;
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.physics_ == this) return;
    Impl::Entry& e = impl_->EntryFor(body.GetObject());
    if (e.body != nullptr && e.body != &body) {
        Log::Warning("'" + body.GetObject().Name() + "' has more than one Rigidbody; only the first is simulated.");
        // The extra body's physics_ is left unset, and BodyVelocity and SetBodyVelocity do not act
        // on it.
        return;
    }
    e.body = &body;
    body.physics_ = this;
}

void PhysicsWorld::Unregister(Collider& collider, bool deliverExits) {
    impl_->EndContacts([&](const Impl::Contact& c) { return c.a == &collider || c.b == &collider; },
                       deliverExits);
    collider.physics_ = nullptr;
    // Looked up only after the exits are delivered, since a handler may have removed the entry.
    Impl::Entry* e = impl_->FindEntry(collider.GetObject());
    if (e == nullptr) return;
    // The order of the remaining colliders is kept, because the compound's children follow it.
    std::erase(e->colliders, &collider);
    impl_->RemoveProxies(*e);  // rebuilt at the next step or query
    impl_->EraseIfEmpty(collider.GetObject());
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    body.physics_ = nullptr;
    Impl::Entry* e = impl_->FindEntry(body.GetObject());
    if (e == nullptr || e->body != &body) return;
    // Before the pointer is cleared, so that the last velocity is saved on the component.
    impl_->RemoveProxies(*e);
    e->body = nullptr;
    impl_->EraseIfEmpty(body.GetObject());
}

std::optional<glm::vec3> PhysicsWorld::BodyVelocity(const Rigidbody& body) const {
    Impl::Entry* e = impl_->FindEntry(body.GetObject());
    // Nothing to read while the body is kinematic, disabled or not yet built; the empty result
    // tells the caller so.
    if (e == nullptr || e->body != &body || e->dynamicProxy == nullptr) return std::nullopt;
    return ToGlm(e->dynamicProxy->Body()->getLinearVelocity());
}

bool PhysicsWorld::SetBodyVelocity(Rigidbody& body, const glm::vec3& velocity) {
    Impl::Entry* e = impl_->FindEntry(body.GetObject());
    // False means that Bullet holds no body for it now, so nothing was set.
    if (e == nullptr || e->body != &body || e->dynamicProxy == nullptr) return false;
    btRigidBody* b = e->dynamicProxy->Body();
    b->setLinearVelocity(ToBt(velocity));
    // A body asleep at rest would otherwise ignore its new velocity.
    b->activate(true);
    return true;
}

std::optional<PhysicsHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                   float distance, std::uint32_t layerMask) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is rejected along with zero and negative values.
    if (!(radius > 0.0f) || !(distance > 0.0f) || !(length > 1e-6f)) return std::nullopt;
    impl_->SyncAll();
    // Only the direction counts; its length does not stretch the cast.
    const glm::vec3 dir = direction / length;
    // Whatever the sphere already touches at the start is left out, so the cast reports the next
    // thing ahead and not the one it begins in.
    const Impl::OverlapCallback start = impl_->Overlap(origin, radius, layerMask);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * distance));
    Impl::SweepCallback cb(from.getOrigin(), to.getOrigin());
    cb.impl = impl_.get();
    cb.mask = layerMask;
    cb.skip = &start.objects;
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit() || cb.m_hitCollisionObject == nullptr) return std::nullopt;
    // The fraction covers the whole path: 0.25 of a cast of 8 is a hit at distance 2.
    return Impl::MakeHit(cb.m_hitCollisionObject, cb.childIndex, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                         cb.m_closestHitFraction * distance);
}

std::optional<PhysicsHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float distance,
                                                std::uint32_t layerMask) {
    const float length = glm::length(direction);
    if (!(distance > 0.0f) || !(length > 1e-6f)) return std::nullopt;
    impl_->SyncAll();
    const glm::vec3 dir = direction / length;
    // A ray has no volume, so a tiny sphere finds what the origin is inside of, and the ray
    // ignores it.
    const Impl::OverlapCallback start = impl_->Overlap(origin, kMinExtent, layerMask);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * distance);
    Impl::RayCallback cb(from, to);
    cb.impl = impl_.get();
    cb.mask = layerMask;
    cb.skip = &start.objects;
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    return Impl::MakeHit(cb.m_collisionObject, cb.childIndex, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                         cb.m_closestHitFraction * distance);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask) {
    if (!(radius > 0.0f)) return {};
    impl_->SyncAll();
    std::vector<Collider*> found = impl_->Overlap(centre, radius, layerMask).colliders;
    // Bullet's order depends on its internal trees; sorting by serial gives callers a stable one.
    std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) { return a->Serial() < b->Serial(); });
    return found;
}

}  // namespace dp
