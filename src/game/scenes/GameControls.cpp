#include "game/scenes/GameControls.h"

namespace dp::game {

std::vector<ControlBinding> GameControlBindings() {
    return {
        {"Pause_btn", {Key::Escape, Key::P}, {GamepadButton::Start}, false, "Esc / P / Start", "pause"},
        {"Resume_btn", {Key::Escape, Key::P}, {GamepadButton::Start}, false, "Esc / P / Start", "resume"},
        {"Jump", {Key::Space}, {GamepadButton::South}, false, "Space / A", "jump"},
        {"Eat", {Key::E}, {GamepadButton::West}, false, "E / X", "eat"},
        {"Shoot", {Key::F}, {GamepadButton::East}, false, "F / B", "shoot"},
        {"OnUpPressed", {Key::R}, {GamepadButton::RightShoulder}, true, "R / RB", "rise"},
        {"OnDownPressed", {Key::C}, {GamepadButton::LeftShoulder}, true, "C / LB", "dive"},
        {"NextLevel_btn", {Key::Enter, Key::N}, {GamepadButton::South}, false, "Enter / N / A", "next level"},
        {"RevivePlayer", {Key::V}, {GamepadButton::North}, false, "V / Y", "revive"},
        {"DoubleCoinsRewarded", {Key::Num2}, {GamepadButton::North}, false, "2 / Y", "double coins"},
        {"Retry_btn", {Key::T}, {GamepadButton::West}, false, "T / X", "retry"},
        {"Home_btn", {Key::H}, {GamepadButton::Back}, false, "H / Back", "home"},
    };
}

}  // namespace dp::game
