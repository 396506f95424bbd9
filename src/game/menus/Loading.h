#pragma once
// The loading screen: a progress bar that fills at a fixed rate on scaled game time (two
// seconds with the defaults), then one app-open advertisement request and the next scene,
// in the same frame. The bar is timed; it follows no real loading work.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace dp {
class Slider;
class Text;
}  // namespace dp

namespace dp::game {

class Loading : public Component {
public:
    Ref<Slider> LodingBar;      // runs 0..1
    float fillSpeed = 0.5f;     // bar units per second of scaled game time
    std::string sceneToLoad;    // loaded when the bar is full
    Ref<Text> progressText;     // optional "Loading... 73%" read-out

    std::string ComponentName() const override { return "Loading"; }

protected:
    void Start() override;

private:
    Routine FillLoadingBar();
    float targetProgress = 1.0f;
};

}  // namespace dp::game
