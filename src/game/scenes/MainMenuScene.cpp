/*
 * Builds the main menu: the main panel, the settings panel and the daily-rewards canvas, over the
 * park backdrop. One MainMenu component is created first and passed to each builder, which stores
 * in it the objects it has to show, hide or update. Clicks reach the components through checked
 * handles, and the sound switches go to the shared SoundManager instead. The settings panel, the
 * rewards canvas and the claimed-prize panel are built complete and then deactivated, so they
 * start hidden.
 */
#include "game/scenes/MainMenuScene.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/SoundManager.h"
#include "game/menus/DailyRewards.h"
#include "game/menus/IntegrationDailyRewards.h"
#include "game/menus/MainMenu.h"
#include "game/scenes/BuiltInDailyRewards.h"
#include "game/scenes/MenuWidgets.h"
#include "game/scenes/ScreenLayout.h"

namespace dp::game {

using namespace menu;

namespace {

using glm::vec2;

// The label is the name the listener is registered under; callers pass the button's own object
// name. The callable is moved in, so it must own or copy what it captures.
template <class Fn>
void OnClick(Button& button, const std::string& label, Fn fn) {
    button.onClick.AddListener(std::move(fn), label);
}

// A native-ad placement: the ad SDK fills it; the game only shows or hides it.
SceneObject& NativeAdPlacement(World& world, SceneObject& parent, const std::string& name, vec2 anchor, vec2 position,
                               vec2 size) {
    SceneObject& placement = Widget(world, parent, name, anchor, position, size);
    AddImage(placement, {0.96f, 0.96f, 0.92f, 1.0f});
    AddLabel(world, placement, name + "_label", "Sponsored", 20.0f, {0.35f, 0.35f, 0.35f, 1.0f});
    return placement;
}

// Builds the panel seen first. Every click goes through a MainMenu handle that is tested at the
// time of the press, as the listener may be called when the component is gone.
void BuildMainPanel(World& world, SceneObject& canvas, MainMenu& menu) {
    SceneObject& panel = FullScreen(world, canvas, "MainMenuPanel");
    menu.MainMenuPanel = &panel;
    Ref<MainMenu> m(&menu);
    AddTitle(world, panel, "Title", "DOLPHIN PARK", 92.0f, {0.0f, -165.0f}, {1000.0f, 130.0f});

    Button& play = AddButton(world, panel, "StartGame", "PLAY", {0.5f, 0.5f}, {0.0f, 20.0f}, {360.0f, 110.0f}, kLeafGreen);
    OnClick(play, "StartGame", [m] { if (m) m->StartGame(); });
    // Upright, the row below PLAY becomes a column under it.
    PlaceWhenUpright(play.GetObject(), {0.5f, 0.5f}, {0.0f, 80.0f}, {440.0f, 120.0f});
    // The row stays above the place of the ads' "no ads" notice, which never covers it.
    Button& daily = AddButton(world, panel, "OpenDailyReward", "DAILY REWARDS", {0.5f, 0.5f}, {-240.0f, -115.0f},
                              {220.0f, 80.0f}, kSunYellow);
    OnClick(daily, "OpenDailyReward", [m] { if (m) m->OpenDailyReward(); });
    Button& coins = AddButton(world, panel, "GetCoinsOnReward", "+50 COINS (AD)", {0.5f, 0.5f}, {0.0f, -115.0f},
                              {220.0f, 80.0f}, kSunYellow);
    OnClick(coins, "GetCoinsOnReward", [m] { if (m) m->GetCoinsOnReward(); });
    Button& settings = AddButton(world, panel, "OpenSettings", "SETTINGS", {0.5f, 0.5f}, {240.0f, -115.0f},
                                 {220.0f, 80.0f}, kFoam);
    OnClick(settings, "OpenSettings", [m] { if (m) m->OpenSettings(); });
    float y = -50.0f;
    // The list order is the order from top to bottom: y = -50, -160 and -270. With buttons 90
    // high, the step of 110 leaves 20 units between them, the same gap the wide row has between
    // its 220-wide buttons 240 apart.
    for (Button* row : {&daily, &coins, &settings}) {
        PlaceWhenUpright(row->GetObject(), {0.5f, 0.5f}, {0.0f, y}, {400.0f, 90.0f});
        y -= 110.0f;
    }
    OnClick(AddButton(world, panel, "QuitGame", "QUIT", {1.0f, 0.0f}, {-110.0f, 65.0f}, {170.0f, 80.0f}, kCoral),
            "QuitGame", [m] { if (m) m->QuitGame(); });
    // Bottom left, clear of every button at any screen shape.
    menu.pubscaleMenu = &NativeAdPlacement(world, panel, "pubscaleMenu", {0.0f, 0.0f}, {135.0f, 85.0f}, {240.0f, 140.0f});
}

// One row of the settings panel: the caption and its switch.
Image& SwitchRow(World& world, SceneObject& panel, const std::string& name, const std::string& caption, float y,
                 void (SoundManager::*flip)()) {
    SceneObject& label = Widget(world, panel, name + "_caption", {0.5f, 0.5f}, {-90.0f, y}, {260.0f, 60.0f});
    AddLabel(world, label, name + "_caption_label", caption, 36.0f, kWhite, TextAlignment::MiddleLeft);
    SceneObject& toggle = Widget(world, panel, name, {0.5f, 0.5f}, {150.0f, y}, {140.0f, 80.0f});
    Image& picture = AddImage(toggle, kWhite);
    picture.sprite = "SwitchOn";
    // Always the surviving manager, never a copy this scene made.
    OnClick(toggle.AddComponent<Button>(), name, [flip] {
        // Instance is looked up at the press, not when the row is built, and a press without a
        // manager does nothing. The outer parentheses are needed because a call binds tighter than
        // ->*.
        if (SoundManager::Instance) (SoundManager::Instance.Get()->*flip)();
    });
    return picture;
}

// Builds the settings panel on the same canvas as the main panel. The two rows stand 100 units
// apart and their switches are 80 high, so 20 units stay free between them.
void BuildSettingsPanel(World& world, SceneObject& canvas, MainMenu& menu) {
    SceneObject& panel = Widget(world, canvas, "SettingsPanel", {0.5f, 0.5f}, {0.0f, -20.0f}, {560.0f, 440.0f});
    AddImage(panel, palette::screen::kOverlayPanel).sprite = "Panel";
    menu.SettingsPanel = &panel;
    SceneObject& title = Widget(world, panel, "SettingsTitle", {0.5f, 1.0f}, {0.0f, -60.0f}, {500.0f, 70.0f});
    AddLabel(world, title, "SettingsTitle_label", "SETTINGS", 48.0f);
    menu.musicSwitchImage = &SwitchRow(world, panel, "Music_OnOff", "MUSIC", 60.0f, &SoundManager::Music_OnOff);
    menu.sfxSwitchImage = &SwitchRow(world, panel, "SFX_OnOff", "EFFECTS", -40.0f, &SoundManager::SFX_OnOff);
    Ref<MainMenu> m(&menu);
    OnClick(AddButton(world, panel, "CloseSettings", "BACK", {0.5f, 0.0f}, {0.0f, 70.0f}, {220.0f, 80.0f}, kFoam),
            "CloseSettings", [m] { if (m) m->CloseSettings(); });
    // Hidden only after its children are made and wired; the menu already holds the pointer it
    // needs to show it again.
    panel.SetActive(false);
}

// Builds the daily-rewards canvas with one card for each reward. Two components share the work:
// DailyRewards gets the cards, texts and claim buttons, while MainMenu gets the canvas itself and
// so handles closing it. The sort order of 20 puts it above the menu canvas, which has 10.
void BuildDailyRewardCanvas(World& world, MainMenu& menu, const std::vector<DailyReward>& rewards) {
    SceneObject& root = Canvas(world, "DailyReward_Canvas", 20);
    menu.DailyReward_Canvas = &root;
    // Hangs on the root rather than on the safe area, so the shade reaches the screen edges while
    // the panel stays inside them.
    AddImage(FullScreen(world, root, "Dim"), {0.0f, 0.05f, 0.12f, 0.6f});  // takes the presses meant for below
    SceneObject& canvas = SafeArea(root);
    SceneObject& panel = Widget(world, canvas, "DailyRewardsPanel", {0.5f, 0.5f}, {0.0f, -10.0f}, {1020.0f, 540.0f});
    // Upright the panel is tall: two rows of cards, the title under the coins and the X.
    PlaceWhenUpright(panel, {0.5f, 0.5f}, {0.0f, -10.0f}, {680.0f, 900.0f});
    AddImage(panel, palette::screen::kOverlayPanel).sprite = "Panel";

    auto& widget = panel.AddComponent<DailyRewards>();
    panel.AddComponent<IntegrationDailyRewards>();
    // The same list drives the cards below, which keeps the component's rewards and its dayCards
    // at matching indices.
    widget.rewards = rewards;

    SceneObject& title = Widget(world, panel, "DailyRewardsTitle", {0.5f, 1.0f}, {0.0f, -55.0f}, {600.0f, 70.0f});
    PlaceWhenUpright(title, {0.5f, 1.0f}, {0.0f, -140.0f}, {600.0f, 70.0f});
    AddLabel(world, title, "DailyRewardsTitle_label", "DAILY REWARDS", 46.0f);
    widget.coinsText = &AddCoinCounter(world, panel, "DailyRewardsCoins", {0.0f, 1.0f}, {140.0f, -55.0f});
    Ref<MainMenu> m(&menu);
    OnClick(AddButton(world, panel, "CloseDailyReward", "X", {1.0f, 1.0f}, {-55.0f, -55.0f}, {80.0f, 80.0f}, kCoral),
            "CloseDailyReward", [m] { if (m) m->CloseDailyReward(); });

    // The day cards, centred whatever their number.
    const float step = 136.0f;
    // The empty case needs its own branch: size() is unsigned, so size() - 1 would wrap to a huge
    // number. Seven rewards start at -0.5 * 136 * 6 = -408 and end at 408; with cards 122 wide the
    // row takes 938 of the panel's 1020 units. An eighth card would bring it to 1074.
    const float first = rewards.empty() ? 0.0f : -0.5f * step * static_cast<float>(rewards.size() - 1);
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        const std::string day = std::to_string(i + 1);
        SceneObject& card = Widget(world, panel, "Day_" + day, {0.5f, 0.5f},
                                   {first + step * static_cast<float>(i), 45.0f}, {122.0f, 180.0f});
        // Upright: four to a row, the rest centred on the row below.
        constexpr std::size_t kPerRow = 4;
        const std::size_t row = i / kPerRow;
        // The subtraction cannot wrap, since row * kPerRow is at most i, which is below size().
        // With seven rewards, row 1 holds min(4, 7 - 4) = 3 cards.
        const std::size_t inRow = std::min(kPerRow, rewards.size() - row * kPerRow);
        const float column = static_cast<float>(i % kPerRow) - 0.5f * static_cast<float>(inRow - 1);
        // Seven cards give x = -225, -75, 75 and 225 at y = 150, then -150, 0 and 150 at y = -60.
        // Two rows, or eight cards, are what the upright layout has room for: a third row would be
        // centred at y = -270, where the claim buttons stand at -290.
        PlaceWhenUpright(card, {0.5f, 0.5f}, {column * 150.0f, 150.0f - 210.0f * static_cast<float>(row)}, {122.0f, 180.0f});
        Image& background = AddImage(card, kFoam, false);
        background.sprite = "Panel";
        SceneObject& caption = Widget(world, card, "Day_" + day + "_caption", {0.5f, 1.0f}, {0.0f, -24.0f}, {110.0f, 34.0f});
        AddLabel(world, caption, "Day_" + day + "_caption_label", "DAY " + day, 24.0f, kInk);
        SceneObject& picture = Widget(world, card, "Day_" + day + "_picture", {0.5f, 0.5f}, {0.0f, 0.0f}, {72.0f, 72.0f});
        AddImage(picture, kWhite, false).sprite = rewards[i].sprite;
        SceneObject& amount = Widget(world, card, "Day_" + day + "_amount", {0.5f, 0.0f}, {0.0f, 28.0f}, {116.0f, 34.0f});
        AddLabel(world, amount, "Day_" + day + "_amount_label", std::to_string(rewards[i].reward), 26.0f, kInk);
        SceneObject& tick = Widget(world, card, "Day_" + day + "_claimed", {1.0f, 1.0f}, {-14.0f, -14.0f}, {40.0f, 40.0f});
        AddImage(tick, kWhite, false).sprite = "IconCheck";
        tick.SetActive(false);
        // Pushed once per pass, so dayCards[i] shows rewards[i]. The tick starts hidden and the
        // background is passed along with it, so both can be changed for each day.
        widget.dayCards.push_back({&background, &tick});
    }

    SceneObject& status = Widget(world, panel, "DailyRewardsStatus", {0.5f, 0.5f}, {0.0f, -90.0f}, {900.0f, 50.0f});
    PlaceWhenUpright(status, {0.5f, 0.5f}, {0.0f, -200.0f}, {640.0f, 50.0f});
    widget.statusText = &AddLabel(world, status, "DailyRewardsStatus_label", "", 30.0f);

    // The claim buttons and the prize panel's OK call DailyRewards, not MainMenu, hence a second
    // handle.
    Ref<DailyRewards> w(&widget);
    Button& claim = AddButton(world, panel, "ClaimPrize", "CLAIM", {0.5f, 0.5f}, {-120.0f, -180.0f}, {220.0f, 80.0f},
                              kLeafGreen);
    OnClick(claim, "ClaimPrize", [w] { if (w) w->ClaimPrize(); });
    widget.claimButton = &claim.GetObject();
    PlaceWhenUpright(claim.GetObject(), {0.5f, 0.5f}, {-140.0f, -290.0f}, {220.0f, 80.0f});
    Button& twice = AddButton(world, panel, "ClaimDoublePrize", "CLAIM x2 (AD)", {0.5f, 0.5f}, {170.0f, -180.0f},
                              {300.0f, 80.0f}, kSunYellow);
    OnClick(twice, "ClaimDoublePrize", [w] { if (w) w->ClaimDoublePrize(); });
    widget.doubleButton = &twice.GetObject();
    // Narrower than in the wide layout, 280 instead of 300. With CLAIM centred at -140 and this
    // one at 140, the gap between them stays at 30 units, as it is in the wide layout.
    PlaceWhenUpright(twice.GetObject(), {0.5f, 0.5f}, {140.0f, -290.0f}, {280.0f, 80.0f});
    // Lower left of the panel, beside the claim buttons, never over them.
    menu.pubscaleDailyReward =
        &NativeAdPlacement(world, panel, "pubscaleDailyReward", {0.5f, 0.5f}, {-385.0f, -180.0f}, {190.0f, 100.0f});
    PlaceWhenUpright(*menu.pubscaleDailyReward, {0.5f, 0.5f}, {0.0f, -385.0f}, {190.0f, 80.0f});

    // The claimed prize, over the day cards.
    SceneObject& shown = Widget(world, canvas, "RewardShow_Panel", {0.5f, 0.5f}, {0.0f, -10.0f}, {540.0f, 380.0f});
    AddImage(shown, {0.1f, 0.48f, 0.78f, 1.0f}).sprite = "Panel";
    SceneObject& picture = Widget(world, shown, "RewardShow_picture", {0.5f, 0.5f}, {0.0f, 70.0f}, {130.0f, 130.0f});
    widget.panelRewardImage = &AddImage(picture, kWhite, false);
    SceneObject& message = Widget(world, shown, "RewardShow_message", {0.5f, 0.5f}, {0.0f, -40.0f}, {500.0f, 60.0f});
    widget.panelRewardMessage = &AddLabel(world, message, "RewardShow_message_label", "", 38.0f);
    OnClick(AddButton(world, shown, "CloseRewardPanel", "OK", {0.5f, 0.0f}, {0.0f, 65.0f}, {180.0f, 80.0f}, kLeafGreen),
            "CloseRewardPanel", [w] { if (w) w->CloseRewardPanel(); });
    shown.SetActive(false);
    widget.panelReward = &shown;
    // Both components keep this panel, so either one can change its visibility; a change to how it
    // is shown has to be checked in both.
    menu.RewardShow_Panel = &shown;

    // Last step, once all the children and listeners are in place. The prize panel has its own
    // inactive flag, so showing the canvas again does not bring it up.
    root.SetActive(false);
}

}  // namespace

void BuildMainMenuScene(World& world) {
    Result<std::vector<DailyReward>> rewards = ParseDailyRewardData(BuiltInDailyRewardsJson());
    // Unusable data is logged and treated as no rewards: the menu works as usual and the rewards
    // panel opens without day cards.
    if (!rewards) Log::Error("MainMenu: the daily-reward data cannot be used: " + rewards.error());
    BuildMainMenuScene(world, std::move(rewards).value_or(std::vector<DailyReward>{}));
}

void BuildMainMenuScene(World& world, const std::vector<DailyReward>& rewards) {
    world.Build([&] {
        BuildMenuBackdrop(world);
        const MenuSounds& sounds = SharedMenuSounds();
        SceneObject& controller = world.CreateObject("MainMenu");
        // Created before any panel, because the builders below take it by reference and write
        // their objects into it.
        auto& menu = controller.AddComponent<MainMenu>();
        menu.Menu_Music = sounds.menuMusic;
        menu.ButtonClickAudio = sounds.click;
        menu.RewardCoinsAudio = sounds.coins;

        SceneObject& canvas = SafeArea(Canvas(world, "MenuCanvas", 10));
        menu.Coins_Text = &AddCoinCounter(world, canvas, "Coins_Text", {0.0f, 1.0f}, {140.0f, -55.0f});
        BuildMainPanel(world, canvas, menu);
        // Beside the coin counter, where the coins it announces go.
        AddToast(world, canvas, {0.0f, 1.0f}, {430.0f, -55.0f}, {300.0f, 70.0f});
        BuildSettingsPanel(world, canvas, menu);
        BuildDailyRewardCanvas(world, menu, rewards);
    });
}

}  // namespace dp::game
