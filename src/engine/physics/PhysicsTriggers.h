#pragma once
// The physics world's trigger contacts. After each step, every pair the broadphase keeps
// (bounds overlapping) with a trigger on either side is tested at the current poses; the
// contacts that ended get OnTriggerExit, then those that began OnTriggerEnter, on both
// objects, in the colliders' registration order. Contacts are also ended from outside when
// a collider goes or an object is destroyed (End).

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

class btCollisionDispatcher;
class btDiscreteDynamicsWorld;

namespace dp {

class Collider;

class TriggerContacts {
public:
    struct Key {
        std::uint64_t a;  // the colliders' serials, lower first
        std::uint64_t b;
        auto operator<=>(const Key&) const = default;
    };
    struct Contact {
        Key key;
        Collider* a;
        Collider* b;
        Ref<SceneObject> objectA;
        Ref<SceneObject> objectB;
    };

    // `repair`: bodies moved since the broadphase last paired everything.
    void Detect(btDiscreteDynamicsWorld& world, btCollisionDispatcher& dispatcher, bool repair);

    // Ends every contact that `match` selects; delivers the exits when asked.
    template <class Match>
    void End(Match match, bool deliver) {
        std::vector<Contact> ended;
        for (auto it = contacts_.begin(); it != contacts_.end();) {
            if (match(*it)) {
                ended.push_back(*it);
                it = contacts_.erase(it);
            } else {
                ++it;
            }
        }
        if (deliver)
            for (Contact& c : ended) DeliverExit(c);
    }

private:
    struct Touch {
        Key key;
        Collider* a;
        Collider* b;
    };

    static void DeliverExit(Contact& c);

    std::vector<Contact> contacts_;                              // in key order
    std::vector<Touch> touching_;                                // scratch, kept between steps
    std::vector<std::pair<Collider*, Collider*>> pairTouching_;  // scratch
};

}  // namespace dp
