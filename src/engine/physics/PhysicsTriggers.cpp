#include "engine/physics/PhysicsTriggers.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace dp {

namespace {

using physics::ColliderOf;
using physics::ProxyOf;

// Collects the collider pairs that touch in one discrete closest-points test. Points go to
// the list only, never into a manifold, so a pair's algorithm keeps no contact state from
// one step to the next and each test sees only the current poses.
struct TouchResult : btManifoldResult {
    std::vector<std::pair<Collider*, Collider*>>* touching = nullptr;
    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                std::vector<std::pair<Collider*, Collider*>>* out)
        : btManifoldResult(a, b), touching(out) {
        m_closestPointDistanceThreshold = 0;
    }
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth > 0) return;
        // The wrappers are the leaves in contact (a compound's child, when it is one).
        Collider* a = ColliderOf(m_body0Wrap->getCollisionShape());
        Collider* b = ColliderOf(m_body1Wrap->getCollisionShape());
        if (a == nullptr || b == nullptr || a == b) return;
        if (!(a->isTrigger || b->isTrigger)) return;  // a solid child of a compound
        if (std::find(touching->begin(), touching->end(), std::make_pair(a, b)) == touching->end())
            touching->emplace_back(a, b);
    }
};

}  // namespace

// A trigger pair's closest-points algorithm lives in the pair's own slot, so it is made
// once per overlap and freed by the pair cache when the bounds part; the solver never runs
// trigger pairs.
void TriggerContacts::Detect(btDiscreteDynamicsWorld& world, btCollisionDispatcher& dispatcher, bool repair) {
    if (repair) world.computeOverlappingPairs();
    touching_.clear();
    btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        auto* oa = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const physics::Proxy* pa = ProxyOf(oa);
        const physics::Proxy* pb = ProxyOf(ob);
        if (pa == nullptr || pb == nullptr || !(pa->trigger || pb->trigger)) continue;
        const btCollisionObjectWrapper wa(nullptr, oa->getCollisionShape(), oa, oa->getWorldTransform(), -1, -1);
        const btCollisionObjectWrapper wb(nullptr, ob->getCollisionShape(), ob, ob->getWorldTransform(), -1, -1);
        if (pair.m_algorithm == nullptr)
            pair.m_algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        if (pair.m_algorithm == nullptr) continue;
        pairTouching_.clear();
        TouchResult result(&wa, &wb, &pairTouching_);
        pair.m_algorithm->processCollision(&wa, &wb, world.getDispatchInfo(), &result);
        for (auto [a, b] : pairTouching_) {
            if (a->Serial() > b->Serial()) std::swap(a, b);
            touching_.push_back({Key{a->Serial(), b->Serial()}, a, b});
        }
    }
    std::sort(touching_.begin(), touching_.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
    touching_.erase(std::unique(touching_.begin(), touching_.end(),
                                [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                    touching_.end());
    // Both lists are in key order: one merge finds what ended, began and went on.
    std::vector<Contact> ended;
    std::vector<Contact> now;
    now.reserve(touching_.size());
    std::vector<std::size_t> begun;
    std::size_t k = 0;
    for (const Touch& t : touching_) {
        while (k < contacts_.size() && contacts_[k].key < t.key) ended.push_back(std::move(contacts_[k++]));
        if (k < contacts_.size() && contacts_[k].key == t.key) {
            now.push_back(std::move(contacts_[k++]));
        } else {
            begun.push_back(now.size());
            now.push_back(Contact{t.key, t.a, t.b, Ref<SceneObject>(t.a->GetObject()), Ref<SceneObject>(t.b->GetObject())});
        }
    }
    while (k < contacts_.size()) ended.push_back(std::move(contacts_[k++]));
    contacts_ = std::move(now);
    std::vector<Contact> began;
    began.reserve(begun.size());
    for (std::size_t index : begun) began.push_back(contacts_[index]);
    for (Contact& c : ended) DeliverExit(c);
    for (Contact& c : began) {
        if (SceneObject* a = c.objectA.Get(); a != nullptr && c.objectB.Get() != nullptr) a->SendTriggerEnter(*c.objectB);
        if (SceneObject* b = c.objectB.Get(); b != nullptr && c.objectA.Get() != nullptr) b->SendTriggerEnter(*c.objectA);
    }
}

void TriggerContacts::DeliverExit(Contact& c) {
    if (SceneObject* a = c.objectA.Get(); a != nullptr && c.objectB.Get() != nullptr) a->SendTriggerExit(*c.objectB);
    if (SceneObject* b = c.objectB.Get(); b != nullptr && c.objectA.Get() != nullptr) b->SendTriggerExit(*c.objectA);
}

}  // namespace dp
