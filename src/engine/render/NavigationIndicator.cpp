/*
 * Adds an unrotated world-space offset to the object's position, giving its marker point.
 */
#include "engine/render/NavigationIndicator.h"

#include "engine/core/Transform.h"

namespace dp {

glm::vec3 NavigationIndicator::TargetPoint() const { return GetTransform().Position() + offsetWorld; }

}  // namespace dp
