/*
 * Builds the table that ties keyboard keys and gamepad buttons to on-screen controls. Each row
 * holds a widget's object name, its keys, its gamepad buttons, a flag, the key text and a short
 * phrase for the action. Nothing is kept between calls, so the caller gets a fresh vector. The
 * same key stands in several rows, so what a key does depends on which of its controls is on
 * screen at the time.
 */
#include "game/scenes/GameControls.h"

namespace dp::game {

// The first string of a row must match the widget's object name letter for letter, odd spellings
// included: LefttButton is the shop's own name, and Nothanks (the shop's advert offer) and
// NoThanks (the rate-us panel) are two different controls. Renaming a widget in a scene builder
// means renaming its row here as well. The key text is a literal of its own, so a change of keys
// needs a matching change there.
std::vector<ControlBinding> GameControlBindings() {
    // The flag is true only for OnUpPressed and OnDownPressed, whose buttons in the play scene
    // report to the tutorial on release, where Jump reports on click. An empty gamepad list, as
    // for QuitGame, leaves the row to the keyboard. Suffixes mostly count from zero: SelectLevel_0
    // is key 1 and level 1, SelectLevel_9 is key 0 and level 10, and CloseRateUs_0 is one star,
    // but ReviewStar_1 counts from one.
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
        // Menus: what lies over the others first, so a key acts on the panel in front.
        {"CloseRewardPanel", {Key::Enter, Key::Escape}, {GamepadButton::South}, false, "Enter / Esc / A", "ok"},
        {"ClaimPrize", {Key::Enter}, {GamepadButton::South}, false, "Enter / A", "claim the reward"},
        {"ClaimDoublePrize", {Key::Num2}, {GamepadButton::North}, false, "2 / Y", "claim it twice (ad)"},
        {"CloseDailyReward", {Key::Escape}, {GamepadButton::East}, false, "Esc / B", "close"},
        {"Music_OnOff", {Key::M}, {GamepadButton::West}, false, "M / X", "music on/off"},
        {"SFX_OnOff", {Key::S}, {GamepadButton::North}, false, "S / Y", "effects on/off"},
        {"CloseSettings", {Key::Escape}, {GamepadButton::East}, false, "Esc / B", "back"},
        {"StartGame", {Key::Enter, Key::Space}, {GamepadButton::South}, false, "Enter / A", "play"},
        {"OpenDailyReward", {Key::D}, {GamepadButton::North}, false, "D / Y", "daily rewards"},
        {"GetCoinsOnReward", {Key::C}, {GamepadButton::West}, false, "C / X", "50 coins (ad)"},
        {"OpenSettings", {Key::S}, {GamepadButton::Start}, false, "S / Start", "settings"},
        {"QuitGame", {Key::Q}, {}, false, "Q", "quit"},
        {"SelectLevel_0", {Key::Num1}, {GamepadButton::South}, false, "1 / A", "level 1"},
        {"SelectLevel_1", {Key::Num2}, {}, false, "2", "level 2"},
        {"SelectLevel_2", {Key::Num3}, {}, false, "3", "level 3"},
        {"SelectLevel_3", {Key::Num4}, {}, false, "4", "level 4"},
        {"SelectLevel_4", {Key::Num5}, {}, false, "5", "level 5"},
        {"SelectLevel_5", {Key::Num6}, {}, false, "6", "level 6"},
        {"SelectLevel_6", {Key::Num7}, {}, false, "7", "level 7"},
        {"SelectLevel_7", {Key::Num8}, {}, false, "8", "level 8"},
        {"SelectLevel_8", {Key::Num9}, {}, false, "9", "level 9"},
        {"SelectLevel_9", {Key::Num0}, {}, false, "0", "level 10"},
        {"BackToMainMenu", {Key::Escape, Key::Backspace}, {GamepadButton::East}, false, "Esc / B", "back"},
        // The dolphin shop and its advert offer.
        {"LefttButton", {Key::Left, Key::A}, {GamepadButton::DPadLeft}, false, "Left / A / D-pad", "previous dolphin"},
        {"RightButton", {Key::Right, Key::D}, {GamepadButton::DPadRight}, false, "Right / D / D-pad", "next dolphin"},
        {"Buy", {Key::B}, {GamepadButton::North}, false, "B / Y", "buy"},
        {"UnlockCharacter_btn", {Key::U}, {GamepadButton::West}, false, "U / X", "unlock with an ad"},
        {"LoadNextScene", {Key::Enter}, {GamepadButton::South}, false, "Enter / A", "play"},
        {"Nothanks", {Key::Escape}, {GamepadButton::East}, false, "Esc / B", "no thanks"},
        {"CharacterSelection_Back_btn", {Key::Escape, Key::Backspace}, {GamepadButton::Back}, false, "Esc / Backspace / Back", "back"},
        // The rate-us panel: one key per star, then the store's rating sheet over it.
        {"CloseRateUs_0", {Key::Num1}, {}, false, "1", "rate 1 star"},
        {"CloseRateUs_1", {Key::Num2}, {}, false, "2", "rate 2 stars"},
        {"CloseRateUs_2", {Key::Num3}, {}, false, "3", "rate 3 stars"},
        {"FillStar_3", {Key::Num4}, {}, false, "4", "rate 4 stars"},
        {"FillStar_4", {Key::Num5}, {}, false, "5", "rate 5 stars"},
        {"NoThanks", {Key::Escape}, {GamepadButton::East}, false, "Esc / B", "no thanks"},
        {"ReviewStar_1", {Key::Num1}, {}, false, "1", "1 star"},
        {"ReviewStar_2", {Key::Num2}, {}, false, "2", "2 stars"},
        {"ReviewStar_3", {Key::Num3}, {}, false, "3", "3 stars"},
        {"ReviewStar_4", {Key::Num4}, {}, false, "4", "4 stars"},
        {"ReviewStar_5", {Key::Num5}, {}, false, "5", "5 stars"},
        {"ReviewSubmit_btn", {Key::Enter}, {GamepadButton::South}, false, "Enter / A", "submit rating"},
        {"ReviewNotNow_btn", {Key::Escape}, {GamepadButton::East}, false, "Esc / B", "not now"},
    };
}

}  // namespace dp::game
