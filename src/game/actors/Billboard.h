#pragma once
// Keeps its object's back turned to the main camera found on the first frame (a flat
// sign whose face is modelled on its back reads the right way round). Faces after every
// frame's movement, so it follows the camera's final place of that frame.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp {
class Camera;
}

namespace dp::game {

class Billboard : public Component {
public:
    std::string ComponentName() const override { return "Billboard"; }

protected:
    void Start() override;
    void LateUpdate(float dt) override;

private:
    Ref<Camera> mainCamera_;
};

}  // namespace dp::game
