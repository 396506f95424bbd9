#include "game/ads/bannershowdummy.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace dp::game {

void bannershowdummy::Start() {
    // Only root objects can be kept across loads; keep the whole tree it sits in.
    Transform* root = &GetTransform();
    while (root->Parent() != nullptr) root = root->Parent();
    GetWorld().SurviveSceneLoads(root->GetObject());
}

}  // namespace dp::game
