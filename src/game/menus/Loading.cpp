/*
 * Fills the loading bar frame by frame, then asks for the app-open advertisement and loads the
 * next scene. Without a bar, Start loads the scene directly and the advertisement is skipped.
 */
#include "game/menus/Loading.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsHandler.h"

namespace dp::game {

void Loading::Start() {
    if (!LodingBar) {
        Log::Error("Loading: no loading bar; loading " + sceneToLoad + " at once");
        GetWorld().LoadScene(sceneToLoad);
        return;
    }
    LodingBar->SetValue(0.0f);
    StartRoutine(FillLoadingBar());
}

Routine Loading::FillLoadingBar() {
    // Tested again after each wait, so a bar that disappears midway ends the loop and loading
    // still goes on.
    while (LodingBar && LodingBar->Value() < targetProgress) {
        // Scaling by the frame time makes the fill rate independent of the frame rate.
        LodingBar->SetValue(LodingBar->Value() + fillSpeed * GetWorld().GetTime().DeltaSeconds());
        if (progressText) {
            const int percent = static_cast<int>(std::lround(100.0f * LodingBar->NormalizedValue()));
            progressText->text = "Loading... " + std::to_string(percent) + "%";
        }
        co_await NextFrame();
    }
    if (AdsHandler::Instance) {
        AdsHandler::Instance->ShowAppOpen();
    } else {
        Log::Error("Loading: no ads facade for the app-open advertisement");
    }
    GetWorld().LoadScene(sceneToLoad);
}

}  // namespace dp::game
