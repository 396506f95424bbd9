/*
 * Builds the dolphin shop: a row of dolphins on turntables in the park's pool, a camera that
 * carries the CharacterSelection component, and the screen laid over them. Dolphin records come
 * from the built-in data or from the caller, and their objects, prices and names reach the shop as
 * three lists that share one index. The shop's own buttons look it up through
 * CharacterSelection::Instance when pressed. The free unlock goes another way: its button opens a
 * panel and leaves there a reward to run later. Controls for a dolphin not yet owned start hidden,
 * since the first one shown is owned.
 */
#include "game/scenes/CharacterSelectionScene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/animation/Clip.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/art/MeshBuilder.h"
#include "game/art/ModelObjects.h"
#include "game/art/Palette.h"
#include "game/menus/CharacterSelection.h"
#include "game/menus/UnlockCharacterPanel.h"
#include "game/scenes/GamePlayStage.h"
#include "game/scenes/KeyTag.h"
#include "game/scenes/MenuWidgets.h"
#include "game/scenes/ScreenLayout.h"
#include "game/scenes/PersistentManagers.h"

namespace dp::game {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

using menu::AddCaption;
using menu::AddLabel;
using menu::AddSprite;
using menu::Canvas;
using menu::SafeArea;
using menu::kWhite;
using menu::Widget;

using palette::screen::kButtonBlue;
using palette::screen::kButtonGreen;
using palette::screen::kButtonInk;
using palette::screen::kButtonYellow;
using palette::screen::kPanelBlue;

// The row of dolphins: spacing along x, centred on the pool, hovering over their turntables.
constexpr float kSpacing = 6.0f;
// Above the turntable's centre at y 0; the hover clip adds up to 0.14 to this.
constexpr float kDolphinHeight = 0.95f;
constexpr float kRestingHeading = 130.0f;
// The viewpoint: behind and above the row, looking along +z and a little down.
const vec3 kViewOffset{0.0f, 1.9f, -5.0f};
constexpr float kViewPitch = 16.0f;
constexpr float kTopRowY = 60.0f;  // centre of the top row below the top of the safe area

// The key that presses a control, in a small dark tag under it.
void KeyHint(World& world, SceneObject& control, const std::string& keys, vec2 offset) {
    // The tag grows by 12 for each character: "Esc" gives a width of 24 + 36 = 60, and "A / Left",
    // with its eight characters, gives 120.
    SceneObject& tag = Widget(world, control, control.Name() + "_key", {0.5f, 0.5f}, offset,
                              {24.0f + 12.0f * static_cast<float>(keys.size()), 28.0f});
    AddSprite(tag, {0.05f, 0.12f, 0.25f, 0.75f}, "Panel", false);
    AddLabel(world, tag, control.Name() + "_key_label", keys, 17.0f);
    tag.AddComponent<KeyTag>();
}

// Makes the button without an action, for a caller that has to attach its own listener later. An
// empty caption adds no label object.
Button& MakeButton(World& world, SceneObject& parent, const std::string& name, const std::string& caption, vec2 anchor,
                   vec2 position, vec2 size, vec4 colour, float fontSize) {
    SceneObject& object = Widget(world, parent, name, anchor, position, size);
    AddSprite(object, colour);
    auto& button = object.AddComponent<Button>();
    if (!caption.empty()) AddCaption(world, object, name + "_label", caption, kButtonInk, fontSize);
    return button;
}

// `onClick` is called with the shop as its argument, so it needs to capture nothing. The listener
// is registered under the button's name.
template <class Fn>
Button& AddButton(World& world, SceneObject& parent, const std::string& name, const std::string& caption, vec2 anchor,
                  vec2 position, vec2 size, vec4 colour, float fontSize, Fn onClick) {
    Button& button = MakeButton(world, parent, name, caption, anchor, position, size, colour, fontSize);
    // The shop is found at click time, so a button never holds one of an earlier visit.
    button.onClick.AddListener(
        [onClick] {
            // With no shop alive the press does nothing.
            if (CharacterSelection* shop = CharacterSelection::Instance.Get()) onClick(*shop);
        },
        name);
    return button;
}

// A round stage the dolphin turns on, floating in the pool.
const ModelMeshes& TurntableMeshes() {
    // Built once and shared by all turntables, in this visit and later ones. The white drum rises
    // 0.45 from y -0.35 to 0.10, the height at which the blue disc and the golden ring are set.
    static const ModelMeshes meshes = [] {
        MeshBuilder builder;
        builder.Cylinder({0.0f, -0.35f, 0.0f}, {0.0f, 0.45f, 0.0f}, 1.45f, palette::kWhite, 40);
        builder.Cylinder({0.0f, 0.1f, 0.0f}, {0.0f, 0.06f, 0.0f}, 1.2f, {0.25f, 0.62f, 0.9f, 1.0f}, 40);
        builder.Torus({0.0f, 0.1f, 0.0f}, {0.0f, 1.0f, 0.0f}, 1.45f, 0.08f, [](float) { return palette::kGold; }, 48, 10);
        Model model;
        model.name = "Turntable";
        ModelPart part;
        part.name = "Turntable";
        part.mesh = builder.Build();
        part.material.specular = 0.4f;
        model.parts.push_back(std::move(part));
        return ShareMeshes(std::move(model));
    }();
    return meshes;
}

// Hovering over the turntable: a slow bob with a gentle beat of the tail. Only the model
// under the dolphin's object moves, so the turntable's turn of the object stays the player's.
std::shared_ptr<const Clip> HoverClip() {
    // One clip serves the whole row, because the pace is given to each player and not to the clip.
    // The track paths must match the model's part names below its mount.
    static const std::shared_ptr<const Clip> clip = [] {
        const std::string model = kDolphinModelMount;
        auto hover = std::make_shared<Clip>("shop_hover", 2.4f);
        // The keys run from 0 to 1 over the 2.4 seconds, so the top of the bob comes after 1.2
        // seconds at normal pace. Each track ends on its first value, which lets the clip loop
        // without a jump.
        hover->AddPositionTrack(model, {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.5f, {0.0f, 0.14f, 0.0f}}, {1.0f, {0.0f, 0.0f, 0.0f}}},
                                Interpolation::Smooth);
        hover->AddEulerTrack(model + "/BodyFront/BodyRear", {{0.0f, {-7, 0, 0}}, {0.5f, {7, 0, 0}}, {1.0f, {-7, 0, 0}}},
                             Interpolation::Smooth);
        // The tail hangs under the rear body, so the two swings add up: 7 and 12 degrees at the
        // middle key make 19 against the front body.
        hover->AddEulerTrack(model + "/BodyFront/BodyRear/Tail", {{0.0f, {-12, 0, 0}}, {0.5f, {12, 0, 0}}, {1.0f, {-12, 0, 0}}},
                             Interpolation::Smooth);
        return hover;
    }();
    return clip;
}

// Centres the row on x 0: four dolphins stand at -9, -3, 3 and 9, and a single one at 0. `count`
// must be at least 1, because count - 1 is unsigned and would wrap at zero.
float RowX(std::size_t index, std::size_t count) {
    return (static_cast<float>(index) - 0.5f * static_cast<float>(count - 1)) * kSpacing;
}

// Builds the hidden offer panel and hooks up both ends of it: "NO THANKS" closes it through the
// panel, and the unlock button opens it. `unlockButton` must already carry a Button, as its
// component is used here without a test.
void BuildUnlockOffer(World& world, CharacterSelection& shop, SceneObject& unlockButton) {
    SceneObject& canvas = Canvas(world, "UnlockCanvas", 30);
    SceneObject& panelObject = world.CreateObject("UnlockCharacterPanel", &canvas);
    panelObject.AddComponent<RectTransform>().Stretch();
    AddSprite(panelObject, {0.0f, 0.05f, 0.1f, 0.6f}, "");  // over the shop: nothing else takes a press
    SceneObject& card = Widget(world, panelObject, "UnlockCard", {0.5f, 0.5f}, {0.0f, 0.0f}, {620.0f, 330.0f});
    AddSprite(card, palette::screen::kMenuPanel);
    SceneObject& heading = Widget(world, card, "UnlockHeading", {0.5f, 1.0f}, {0.0f, -60.0f}, {560.0f, 50.0f});
    AddLabel(world, heading, "UnlockHeading_txt", "UNLOCK FOR FREE", 38.0f, kButtonYellow);
    SceneObject& what = Widget(world, card, "UnlockWhat", {0.5f, 1.0f}, {0.0f, -110.0f}, {560.0f, 40.0f});
    Text& whatText = AddLabel(world, what, "UnlockWhat_txt", "", 24.0f, {0.85f, 0.93f, 1.0f, 1.0f});
    SceneObject& message = Widget(world, card, "UnlockMessage", {0.5f, 0.5f}, {0.0f, 0.0f}, {560.0f, 60.0f});
    Text& msg = AddLabel(world, message, "msg", "Ads Starting in 5 sec", 32.0f);
    auto& panel = panelObject.AddComponent<UnlockCharacterPanel>();
    // The panel receives the message label so that it can change the text; the words set above are
    // just the starting text.
    panel.msg = &msg;
    SceneObject& dismiss = Widget(world, card, "Nothanks", {0.5f, 0.0f}, {0.0f, 72.0f}, {260.0f, 80.0f});
    AddSprite(dismiss, kWhite);
    AddLabel(world, dismiss, "Nothanks_label", "NO THANKS", 28.0f, kButtonInk);
    KeyHint(world, dismiss, "Esc", {0.0f, -55.0f});
    // Holds a Ref rather than a plain pointer, so a press after the panel is gone finds null and
    // does nothing.
    dismiss.AddComponent<Button>().onClick.AddListener(
        [panelRef = Ref<UnlockCharacterPanel>(&panel)] {
            if (UnlockCharacterPanel* p = panelRef.Get()) p->Nothanks();
        },
        "Nothanks");
    // Stays hidden until the unlock button's listener switches it on.
    panelObject.SetActive(false);

    // The offer unlocks the dolphin shown when it was opened. The reward may land after the
    // shop is gone (the ad closes on another screen): the purchase is then only stored.
    World* w = &world;
    unlockButton.GetComponent<Button>()->onClick.AddListener(
        [w, panelRef = Ref<UnlockCharacterPanel>(&panel), shopRef = Ref<CharacterSelection>(&shop),
         whatRef = Ref<Text>(&whatText)] {
            UnlockCharacterPanel* offer = panelRef.Get();
            CharacterSelection* current = shopRef.Get();
            if (offer == nullptr || current == nullptr) return;
            // Copied now and captured by value, so moving on to another dolphin while the ad runs
            // does not change which one is unlocked.
            const std::int32_t index = current->CharacterIndex;
            // The range test guards the lookup in Names. If it fails, the label keeps its earlier
            // text and the offer still opens.
            if (Text* label = whatRef.Get(); label != nullptr && index >= 0 &&
                                             index < static_cast<std::int32_t>(current->Names.size()))
                label->text = "Watch an ad to own " + current->Names[static_cast<std::size_t>(index)];
            // Replaced at each opening, so the panel holds the reward for the latest dolphin only.
            // It is set before the panel is activated, so it is in place by the time the panel
            // starts.
            offer->Reward = [w, index] {
                // Looks for the shop again when the reward lands: a living one unlocks the dolphin
                // itself, and otherwise the purchase goes straight to the store.
                if (CharacterSelection* s = CharacterSelection::Instance.Get()) {
                    s->UnlockCharacter(index);
                } else if (KeyValueStore* store = w->Service<KeyValueStore>()) {
                    // Uses the shop's own key for this index, so a purchase stored here is under
                    // the name the shop gives it. Save follows at once, because no shop is there
                    // to do it.
                    store->SetInt(CharacterSelection::BoughtKey(index), 1);
                    store->Save();
                }
            };
            offer->GetObject().SetActive(true);
        },
        "UnlockCharacterPanel");
}

}  // namespace

void BuildCharacterSelectionScene(World& world) {
    // Unusable data is logged and the scene is still built, with an empty row. The code below
    // therefore has to cope with no dolphins at all.
    Result<std::vector<DolphinRecord>> dolphins = ParseDolphinData(BuiltInDolphinsJson());
    if (!dolphins) Log::Error("Character Selection: the dolphin data cannot be used: " + dolphins.error());
    BuildCharacterSelectionScene(world, std::move(dolphins).value_or(std::vector<DolphinRecord>{}));
}

void BuildCharacterSelectionScene(World& world, const std::vector<DolphinRecord>& dolphins) {
    // The scene can be the first one loaded (a --scene start): the managers then begin
    // here; when an earlier scene made them, these copies remove themselves.
    BuildPersistentManagers(world);
    world.Build([&] {
        BuildParkStage(world);

        // --- the row of dolphins ------------------------------------------------------
        SceneObject& row = world.CreateObject("Characters");
        // Filled in record order. The shop's prices and names are added in the same order further
        // down, and one index must mean the same dolphin in all three.
        std::vector<Ref<SceneObject>> characters;
        for (std::size_t i = 0; i < dolphins.size(); ++i) {
            const float x = RowX(i, dolphins.size());
            // The turntable is a sibling of the dolphin, not its parent, so turning the dolphin's
            // object leaves the stage still. Both take the same x.
            SceneObject& stage = SpawnModel(world, TurntableMeshes(), &row);
            stage.SetName("Turntable_" + std::to_string(i));
            stage.GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
            SceneObject& dolphin = world.CreateObject("Character_" + std::to_string(i), &row);
            dolphin.GetTransform().SetLocalPosition({x, kDolphinHeight, 0.0f});
            dolphin.GetTransform().SetEulerAngles({0.0f, kRestingHeading, 0.0f});
            // Dolphin 0 is owned from the start; the others become owned by the store.
            dolphin.SetTag(i == 0 ? CharacterSelection::kBoughtTag : CharacterSelection::kNotBoughtTag);
            AddDolphinModel(world, dolphin, dolphins[i].colourScheme);
            // Each at its own pace, so the row does not bob in step.
            auto& hover = dolphin.AddComponent<ClipPlayer>();
            // Gives paces of 0.85, 0.92, 0.99 and 1.06 and then starts over, so one bob lasts from
            // about 2.8 down to 2.3 seconds. Neighbours always differ.
            hover.AddClip(HoverClip(), true, 0.85f + 0.07f * static_cast<float>(i % 4));
            hover.playOnStart = HoverClip()->Name();
            characters.emplace_back(&dolphin);
        }

        // --- the viewpoint, which slides to the dolphin shown ------------------------------
        SceneObject& view = BuildParkCamera(world, "CharacterSelection", nullptr, true);
        // The test for an empty list keeps RowX from being called with a count of zero. With four
        // dolphins the camera starts at x -9, in front of the first.
        const float firstX = dolphins.empty() ? 0.0f : RowX(0, dolphins.size());
        view.GetTransform().SetPosition(kViewOffset + vec3(firstX, 0.0f, 0.0f));
        view.GetTransform().SetEulerAngles({kViewPitch, 0.0f, 0.0f});
        // The shop component sits on the camera object itself.
        auto& shop = view.AddComponent<CharacterSelection>();
        shop.Characters = characters;
        // Must run over the full list without skipping a record, or prices and names would slip
        // against the dolphins.
        for (const DolphinRecord& record : dolphins) {
            shop.Price.push_back(record.price);
            shop.Names.push_back(record.name);
        }
        shop.ButtonClickAudio = SharedGamePlaySounds().click;

        // --- the screen ---------------------------------------------------------------
        SceneObject& ui = SafeArea(Canvas(world, "ShopCanvas", 0));

        // The top row stays below the strip of the menus' top banner, which the shop keeps.
        SceneObject& title = Widget(world, ui, "ShopTitle", {0.5f, 1.0f}, {0.0f, -kTopRowY}, {560.0f, 70.0f});
        AddSprite(title, kPanelBlue, "Panel", false);
        // Upright the row is too narrow for it: it goes below BACK and the coins.
        PlaceWhenUpright(title, {0.5f, 1.0f}, {0.0f, -kTopRowY - 95.0f}, {560.0f, 70.0f});
        AddLabel(world, title, "ShopTitle_txt", "CHOOSE YOUR DOLPHIN", 34.0f);

        // Anchored to the right edge: with its centre 130 in and a width of 220 it leaves a margin
        // of 20. BACK, 180 wide and centred at 110, leaves the same on the left.
        SceneObject& coins = Widget(world, ui, "CoinsBox", {1.0f, 1.0f}, {-130.0f, -kTopRowY}, {220.0f, 70.0f});
        AddSprite(coins, kPanelBlue, "Panel", false);
        AddSprite(Widget(world, coins, "CoinIcon", {0.0f, 0.5f}, {38.0f, 0.0f}, {50.0f, 50.0f}), kWhite, "IconCoin", false);
        SceneObject& coinsValue = Widget(world, coins, "CoinsValue", {0.5f, 0.5f}, {28.0f, 0.0f}, {150.0f, 60.0f});
        // The shop keeps this label to write the balance into; "0" is what stands there until
        // then.
        shop.Coins_Text = &AddLabel(world, coinsValue, "Coins_Text", "0", 34.0f, kButtonYellow);

        Button& back = AddButton(world, ui, "CharacterSelection_Back_btn", "BACK", {0.0f, 1.0f}, {110.0f, -kTopRowY},
                                 {180.0f, 80.0f}, kWhite, 28.0f,
                                 [](CharacterSelection& s) { s.CharacterSelection_Back_btn(); });
        KeyHint(world, back.GetObject(), "Esc", {0.0f, -52.0f});

        Button& left = AddButton(world, ui, "LefttButton", "<", {0.0f, 0.5f}, {100.0f, 30.0f}, {120.0f, 120.0f},
                                 kButtonBlue, 64.0f, [](CharacterSelection& s) { s.LefttButton(); });
        // The button reaches 60 below its centre and the tag starts at 68, which leaves a gap of
        // 8.
        KeyHint(world, left.GetObject(), "A / Left", {0.0f, -82.0f});
        Button& right = AddButton(world, ui, "RightButton", ">", {1.0f, 0.5f}, {-100.0f, 30.0f}, {120.0f, 120.0f},
                                  kButtonBlue, 64.0f, [](CharacterSelection& s) { s.RightButton(); });
        KeyHint(world, right.GetObject(), "D / Right", {0.0f, -82.0f});
        // The shop gets the objects rather than the Button components, so it can show or hide an
        // arrow together with its key tag.
        shop.leftBtn = &left.GetObject();
        shop.rightBtn = &right.GetObject();

        SceneObject& lock = Widget(world, ui, "lockImage", {0.5f, 0.5f}, {0.0f, 175.0f}, {84.0f, 84.0f});
        AddSprite(lock, kWhite, "IconLock", false);
        // Hidden at first, like the price tag and the Buy and unlock buttons below, because the
        // view opens on dolphin 0.
        lock.SetActive(false);
        shop.lockImage = &lock;

        SceneObject& nameBox = Widget(world, ui, "NameBox", {0.5f, 0.0f}, {0.0f, 250.0f}, {420.0f, 64.0f});
        AddSprite(nameBox, kPanelBlue, "Panel", false);
        // Shows the first dolphin's name from the start; front() may not be called on an empty
        // list, hence the test.
        shop.Name_txt = &AddLabel(world, nameBox, "Name_txt", dolphins.empty() ? "" : dolphins.front().name, 38.0f);

        // Fits between its neighbours: centred at 186 and 52 high it covers 160 to 212, while the
        // name box starts at 218 and the buttons under it end at 138.
        SceneObject& priceTag = Widget(world, ui, "PriceTag", {0.5f, 0.0f}, {0.0f, 186.0f}, {300.0f, 52.0f});
        AddSprite(priceTag, {0.1f, 0.1f, 0.2f, 0.75f}, "Panel", false);
        AddSprite(Widget(world, priceTag, "PriceCoin", {0.0f, 0.5f}, {30.0f, 0.0f}, {38.0f, 38.0f}), kWhite, "IconCoin",
                 false);
        SceneObject& priceValue = Widget(world, priceTag, "PriceValue", {0.5f, 0.5f}, {20.0f, 0.0f}, {240.0f, 48.0f});
        shop.Price_txt = &AddLabel(world, priceValue, "Price_txt", "PRICE: 0", 28.0f, kButtonYellow);
        priceTag.SetActive(false);
        shop.PriceTag = &priceTag;

        // Buy covers x -280 to -20 and the unlock button 20 to 280, side by side in one row. PLAY,
        // from -150 to 150 at the same height, overlaps both, so it should not be visible together
        // with them.
        Button& buy = AddButton(world, ui, "Buy", "BUY", {0.5f, 0.0f}, {-150.0f, 90.0f}, {260.0f, 90.0f}, kButtonYellow,
                                36.0f, [](CharacterSelection& s) { s.Buy(); });
        KeyHint(world, buy.GetObject(), "B", {0.0f, -60.0f});
        buy.GetObject().SetActive(false);
        shop.Buy_Button = &buy.GetObject();

        // Made without an action, since its listener needs the offer panel, which is built last.
        Button& unlock = MakeButton(world, ui, "UnlockCharacter_btn", "FREE: WATCH AD", {0.5f, 0.0f}, {150.0f, 90.0f},
                                    {260.0f, 90.0f}, kButtonBlue, 27.0f);
        KeyHint(world, unlock.GetObject(), "U", {0.0f, -60.0f});
        unlock.GetObject().SetActive(false);
        shop.Unlock_Button = &unlock.GetObject();

        Button& play = AddButton(world, ui, "LoadNextScene", "PLAY", {0.5f, 0.0f}, {0.0f, 90.0f}, {300.0f, 96.0f},
                                 kButtonGreen, 42.0f, [](CharacterSelection& s) { s.LoadNextScene(); });
        KeyHint(world, play.GetObject(), "Enter", {0.0f, -63.0f});
        // The one button of the bottom row that starts visible, as the dolphin shown first can be
        // played with straight away.
        shop.nextBtn = &play.GetObject();

        // Comes after the unlock button and the shop exist, because the offer's listener is added
        // to the one and keeps a Ref to the other.
        BuildUnlockOffer(world, shop, unlock.GetObject());
    });
}

}  // namespace dp::game
