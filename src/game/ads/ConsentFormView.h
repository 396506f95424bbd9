#pragma once
// Draws the local consent service's form while it is up: a panel with the title, the text
// and two buttons, "ConsentAccept_btn" and "ConsentDecline_btn", that answer it. Reads the
// service every frame; with a scripted service nothing is drawn.

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace dp::game {

class ConsentFormView : public Component {
public:
    static constexpr int kCanvasOrder = 1100;
    static constexpr glm::vec2 kSheetSize{760.0f, 420.0f};  // reference units, lying down
    static constexpr float kSheetMargin = 20.0f;           // kept free at the screen's sides

    bool Accept();
    bool Decline();
    std::string ComponentName() const override { return "ConsentFormView"; }
    bool RunsWhileApplicationPaused() const override { return true; }

protected:
    void OnCreate() override;
    void LateUpdate(float dt) override;
    void OnDisable() override;

private:
    void FitSheet();
    Ref<SceneObject> panel_;
    Ref<SceneObject> sheet_;
    Ref<SceneObject> title_;
    Ref<SceneObject> body_;
    Ref<SceneObject> accept_;
    Ref<SceneObject> decline_;
};

}  // namespace dp::game
