#pragma once
// An on/off switch (the settings panel's music and effects switches). A click flips it;
// `checkmark`, when set, is shown while on and hidden while off.

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace dp {

class SceneObject;

class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;
    Ref<SceneObject> checkmark;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);             // tells onValueChanged when it changes
    void SetIsOnWithoutNotify(bool on);

    std::string ComponentName() const override { return "Toggle"; }

protected:
    void OnEnable() override;
    void OnPointerUp(glm::vec2 position, bool inside) override;

private:
    void ShowCheckmark();
    bool isOn_ = false;
};

}  // namespace dp
