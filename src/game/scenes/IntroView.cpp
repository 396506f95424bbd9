/*
 * Sets the camera's pose late in each frame for levels with a stored view; without a controller, a
 * valid level index or a view, the transform is left as it was.
 */
#include "game/scenes/IntroView.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "game/gameplay/GameController.h"

namespace dp::game {

void IntroView::LateUpdate(float /*dt*/) {
    const GameController* gc = GameController::instance.Get();
    if (gc == nullptr || gc->currentLevelIndex < 0 || gc->currentLevelIndex >= static_cast<int>(levels.size())) return;
    const std::optional<View>& view = levels[static_cast<std::size_t>(gc->currentLevelIndex)];
    if (!view) return;
    GetTransform().SetPositionAndRotation(view->eye, LookRotation(view->lookAt - view->eye));
}

}  // namespace dp::game
