/*
 * Polls the game controller's tutorial index each frame and fills the slider from the current
 * control's watch, except while a passed step is being confirmed, which takes precedence over both
 * the next step's progress and hiding the bar.
 */
#include "game/scenes/TutorialProgressCue.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/art/Palette.h"
#include "game/gameplay/GameController.h"
#include "game/scenes/TutorialControlWatch.h"

namespace dp::game {

float TutorialProgressCue::Fill() const {
    const Slider* slider = bar.Get();
    return slider != nullptr ? slider->NormalizedValue() : 0.0f;
}

void TutorialProgressCue::Update(float dt) {
    const GameController* gc = GameController::instance.Get();
    Slider* slider = bar.Get();
    if (gc == nullptr || slider == nullptr) return;
    const std::int32_t step = gc->CurrentTutorialIndex();
    // Only a move forward from a step already shown confirms: 0 to 1 does, while the first step
    // seen (-1 to 0) and a return to an earlier step (2 to 0) do not.
    if (step != shownStep_) {
        // A step passed since the last frame: confirm it before showing the next one.
        if (shownStep_ >= 0 && step > shownStep_) confirmLeft_ = confirmSeconds;
        shownStep_ = step;
    }
    // Taken before dt is subtracted, so the frame that uses up the time is still drawn as
    // confirming.
    const bool confirming = confirmLeft_ > 0.0f;
    if (confirming) confirmLeft_ -= dt;
    SetActive(tick, confirming);
    if (Image* image = fill.Get())
        image->color = confirming ? palette::screen::kButtonGreen : palette::screen::kButtonYellow;
    const auto& items = gc->Tutorial_Items;
    const bool finished = step < 0 || static_cast<std::size_t>(step) >= items.size();
    slider->GetObject().SetActive(confirming || !finished);
    if (confirming) {
        slider->SetValue(slider->MaxValue());
        return;
    }
    if (finished) return;
    const SceneObject* control = items[static_cast<std::size_t>(step)].Get();
    const TutorialControlWatch* watch = control != nullptr ? control->GetComponent<TutorialControlWatch>() : nullptr;
    slider->SetNormalizedValue(watch != nullptr ? watch->Progress() : 0.0f);
}

}  // namespace dp::game
