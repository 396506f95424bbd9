#pragma once
// Draws the local review service's rating sheet while it is up, as the store would over the
// game: the title and text, five stars ("ReviewStar_1".."ReviewStar_5") that pick a rating,
// "ReviewSubmit_btn" (once a rating is picked) and "ReviewNotNow_btn". Reads the service
// every frame; with a scripted service nothing is drawn. The game is not paused under it:
// a phone's review sheet is a dialog over the running app.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp::game {

class ReviewSheetView : public Component {
public:
    static constexpr int kCanvasOrder = 1050;  // over every game screen, under ads and consent

    bool SelectStars(int stars);
    bool Submit();
    bool NotNow();

    std::string ComponentName() const override { return "ReviewSheetView"; }

protected:
    void OnCreate() override;
    void LateUpdate(float dt) override;

private:
    Ref<SceneObject> panel_;
    Ref<SceneObject> title_;
    Ref<SceneObject> body_;
    Ref<SceneObject> submit_;
    std::vector<Ref<SceneObject>> stars_;
};

}  // namespace dp::game
