/*
 * Runs the screen where the player browses dolphins, buys them with coins and goes on to play.
 * Ownership is kept twice: as a stored key that outlives the scene, and as the object's tag, which
 * the screen reads to decide what to show. UpdateCharactersSelection copies the keys to the tags
 * at the start, and Buy and UnlockCharacter write both. The arrows change CharacterIndex and
 * refresh labels and buttons at once, while Update glides this object towards the shown dolphin
 * and turns the dolphin by touch.
 */
#include "game/menus/CharacterSelection.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/analytics/SdkServices.h"
#include "game/gameplay/SoundManager.h"
#include "game/menus/GameSceneNames.h"

namespace dp::game {

namespace {

void SetText(const Ref<Text>& label, const std::string& value) {
    if (Text* t = label.Get()) t->text = value;
}

// Every dolphin that is not the shown one faces the same way again when the next is shown.
constexpr float kRestingHeadingDegrees = 130.0f;

}  // namespace

void CharacterSelection::OnCreate() { Instance = Ref<CharacterSelection>(this); }

KeyValueStore* CharacterSelection::Store() const { return FindSdkService<KeyValueStore>(GetWorld(), "CharacterSelection"); }

bool CharacterSelection::ValidIndex(std::int32_t index) const {
    return index >= 0 && index < static_cast<std::int32_t>(Characters.size());
}

// Null for an index out of range as well as for an empty slot in the list, so callers need just
// one test.
SceneObject* CharacterSelection::Shown() const {
    return ValidIndex(CharacterIndex) ? Characters[static_cast<std::size_t>(CharacterIndex)].Get() : nullptr;
}

void CharacterSelection::Start() {
    KeyValueStore* store = Store();
    SetText(Coins_Text, std::to_string(store != nullptr ? store->GetInt("Total Coins", 0) : 0));
    // Every visit starts with the first dolphin chosen, whatever was chosen before.
    CharacterIndex = 0;
    // Kept in step with the index reset above, so leaving without touching an arrow plays the
    // first dolphin.
    if (store != nullptr) store->SetInt("Selected", 0);
    UpdateCharactersSelection();
    if (!Names.empty()) SetText(Name_txt, Names.front());
}

// A missing key reads as 0, so a dolphin never bought is tagged as not bought. Without a store,
// all but the first are locked.
void CharacterSelection::UpdateCharactersSelection() {
    const KeyValueStore* store = Store();
    for (std::size_t i = 0; i < Characters.size(); ++i) {
        SceneObject* dolphin = Characters[i].Get();
        if (dolphin == nullptr) continue;
        if (store != nullptr && store->GetInt(BoughtKey(static_cast<std::int32_t>(i)), 0) == 1) {
            dolphin->SetTag(kBoughtTag);
        } else if (i != 0) {
            // Dolphin 0 keeps the tag the scene gives it: it is owned from the start.
            dolphin->SetTag(kNotBoughtTag);
        }
    }
}

void CharacterSelection::ResetOtherRotations() {
    for (std::size_t i = 0; i < Characters.size(); ++i) {
        if (static_cast<std::int32_t>(i) == CharacterIndex) continue;
        if (SceneObject* dolphin = Characters[i].Get())
            dolphin->GetTransform().SetEulerAngles({0.0f, kRestingHeadingDegrees, 0.0f});
    }
}

// Buying controls and the way onward exclude each other: one set shows when the other is hidden.
// The tag decides, so it must be up to date before this is called.
void CharacterSelection::ShowOwnership() {
    const SceneObject* shown = Shown();
    const bool owned = shown != nullptr && shown->Tag() == kBoughtTag;
    SetActive(PriceTag, !owned);
    SetActive(Buy_Button, !owned);
    SetActive(Unlock_Button, !owned);
    SetActive(lockImage, !owned);
    SetActive(nextBtn, owned);
    if (owned) {
        // Stored only for an owned dolphin: browsing from owned 0 to locked 1 leaves "Selected" at
        // 0.
        if (KeyValueStore* store = Store()) store->SetInt("Selected", CharacterIndex);
    }
}

// Price and Names may be shorter than Characters; a label without an entry keeps its previous
// text.
void CharacterSelection::ShowLabels() {
    if (ValidIndex(CharacterIndex) && CharacterIndex < static_cast<std::int32_t>(Price.size()))
        SetText(Price_txt, "PRICE: " + std::to_string(Price[static_cast<std::size_t>(CharacterIndex)]));
    if (CharacterIndex >= 0 && CharacterIndex < static_cast<std::int32_t>(Names.size()))
        SetText(Name_txt, Names[static_cast<std::size_t>(CharacterIndex)]);
}

void CharacterSelection::RightButton() {
    CharacterSelec_ButtonClick_Audio();
    CharacterIndex += 1;
    // With the index past the end every dolphin, the first included, is reset: the wrap
    // shows the first one facing the resting way too.
    ResetOtherRotations();
    if (CharacterIndex >= static_cast<std::int32_t>(Characters.size())) CharacterIndex = 0;
    ShowOwnership();
    ShowLabels();
    SetActive(leftBtn, true);
}

void CharacterSelection::LefttButton() {
    CharacterSelec_ButtonClick_Audio();
    CharacterIndex -= 1;
    // Runs before the wrap, like in RightButton: going left from 0 makes the index -1, which
    // matches no dolphin, so the last one is reset too before it is shown.
    ResetOtherRotations();
    // The lower bound of 0 is for an empty list, where size minus one would leave the index at -1.
    if (CharacterIndex < 0) CharacterIndex = std::max<std::int32_t>(0, static_cast<std::int32_t>(Characters.size()) - 1);
    SetActive(rightBtn, true);
    ShowLabels();
    ShowOwnership();
}

// Charges for the shown dolphin and records it as owned. Every check comes before the first write,
// so a refused purchase changes neither coins nor tag.
void CharacterSelection::Buy() {
    SceneObject* shown = Shown();
    if (shown == nullptr || CharacterIndex >= static_cast<std::int32_t>(Price.size())) {
        Log::Error("CharacterSelection: no price for dolphin " + std::to_string(CharacterIndex));
        return;
    }
    // A purchase is permanent: an owned dolphin is never charged again, whatever calls Buy.
    if (shown->Tag() == kBoughtTag) return;
    KeyValueStore* store = Store();
    if (store == nullptr) return;
    const std::int32_t price = Price[static_cast<std::size_t>(CharacterIndex)];
    const std::int32_t coins = store->GetInt("Total Coins", 0);
    // Having exactly the price is enough: 300 coins buy a dolphin at 300 and leave 0.
    if (coins < price) {
        Log::Info("Not Enough Carrots");
        return;
    }
    const std::int32_t left = coins - price;
    SetText(Coins_Text, std::to_string(left));
    store->SetInt("Total Coins", left);
    shown->SetTag(kBoughtTag);
    store->SetInt(BoughtKey(CharacterIndex), 1);
    // One save after both writes, so the reduced balance and the ownership are handed over
    // together.
    store->Save();
    ShowOwnership();
}

// Grants a dolphin without taking coins. It need not be the one on screen; the buttons are
// refreshed only if it is.
void CharacterSelection::UnlockCharacter(std::int32_t index) {
    if (!ValidIndex(index)) return;
    SceneObject* dolphin = Characters[static_cast<std::size_t>(index)].Get();
    KeyValueStore* store = Store();
    if (dolphin == nullptr || store == nullptr) return;
    dolphin->SetTag(kBoughtTag);
    store->SetInt(BoughtKey(index), 1);
    store->Save();
    if (index == CharacterIndex) ShowOwnership();
}

void CharacterSelection::LoadNextScene() {
    CharacterSelec_ButtonClick_Audio();
    // The menus' top banner stays up in play, whose top row keeps clear of its strip.
    GetWorld().LoadScene(kGamePlaySceneName);
}

void CharacterSelection::CharacterSelection_Back_btn() {
    CharacterSelec_ButtonClick_Audio();
    GetWorld().LoadScene("Level Selection");
}

void CharacterSelection::CharacterSelec_ButtonClick_Audio() {
    if (!SoundManager::Instance) {
        Log::Error("CharacterSelection: no sound manager");
        return;
    }
    SoundManager::Instance->PlaySFX(ButtonClickAudio);
}

void CharacterSelection::Update(float dt) {
    if (ValidIndex(CharacterIndex)) CharacterIndexLerp(dt);
    RotateCharacter(dt);
}

// Moves this object along x by a share of the remaining distance each frame, leaving y and z
// alone. With speed 5 and a frame of 0.05 s the share is 0.25: from 0 towards 10 it reaches 2.5,
// then 4.375. The clamp makes a very long frame land on the target instead of passing it.
void CharacterSelection::CharacterIndexLerp(float dt) {
    const SceneObject* shown = Shown();
    if (shown == nullptr) return;
    Transform& view = GetTransform();
    glm::vec3 position = view.Position();
    const float target = shown->GetTransform().Position().x + diff;
    position.x += (target - position.x) * std::clamp(speed * dt, 0.0f, 1.0f);
    view.SetPosition(position);
}

// One finger drags the shown dolphin round; once it lifts, the spin coasts on and fades. A second
// finger skips the drag handling, and since isDragging stays set, no coasting starts either.
void CharacterSelection::RotateCharacter(float dt) {
    const Input* input = GetWorld().GetSystem<Input>();
    SceneObject* shown = Shown();
    if (input != nullptr && input->TouchCount() == 1) {
        const Touch& touch = input->GetTouch(0);
        switch (touch.phase) {
            case TouchPhase::Began:
                lastTouchPosition = touch.position;
                isDragging = true;
                currentRotationVelocity = 0.0f;  // a new touch stops any coasting spin
                break;
            case TouchPhase::Moved:
                if (isDragging) {
                    const float dx = touch.position.x - lastTouchPosition.x;
                    // By default a drag to the right gives a negative angle; invert flips the
                    // sign.
                    const float angle = invert ? rotationSpeed * dx : rotationSpeed * -dx;
                    if (shown != nullptr) shown->GetTransform().RotateWorld({0.0f, angle, 0.0f});
                    // A frame without game time (a paused screen) keeps the last spin rather
                    // than dividing by zero.
                    if (dt > 0.0f) currentRotationVelocity = angle / dt;
                    // Each move is measured from the previous one; without this the whole drag
                    // would be added again every frame.
                    lastTouchPosition = touch.position;
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                isDragging = false;
                break;
            case TouchPhase::Stationary:
                break;
        }
        return;
    }
    // The fade takes a share of what is left and would go on with ever smaller turns, so a spin of
    // 0.1 or less counts as stopped.
    if (!isDragging && std::abs(currentRotationVelocity) > 0.1f) {
        if (shown != nullptr) shown->GetTransform().RotateWorld({0.0f, currentRotationVelocity * dt, 0.0f});
        currentRotationVelocity += (0.0f - currentRotationVelocity) * std::clamp(inertiaDamp * dt, 0.0f, 1.0f);
    }
}

}  // namespace dp::game
