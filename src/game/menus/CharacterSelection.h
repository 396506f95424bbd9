#pragma once
// The dolphin shop ("Character Selection"): the dolphins stand in a row, the viewpoint (this
// component's own object) slides sideways to the one shown, a finger or the mouse drag turns
// it on its turntable, the browse buttons step through the row, BUY pays for the shown
// dolphin with coins and PLAY goes on to "GamePlay" with the dolphin stored under "Selected".
//
// Ownership is saved as "BoughtCharacter_" + index = 1 and mirrored in each dolphin's tag
// ("Bought" or "Untagged"); dolphin 0 is owned from the start by its tag in the scene. Every
// visit starts at dolphin 0 with "Selected" reset to 0; browsing onto an owned dolphin selects
// it, browsing onto one not owned leaves the last owned choice in place.
//
// The widgets on entry must show an owned dolphin: the first frame does not touch them.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dp {
class KeyValueStore;
class Text;
}  // namespace dp

namespace dp::game {

class CharacterSelection : public Component {
public:
    static inline Ref<CharacterSelection> Instance;  // set on creation; empty once its scene is gone

    static constexpr const char* kBoughtTag = "Bought";
    static constexpr const char* kNotBoughtTag = "Untagged";

    Ref<Text> Coins_Text;                      // the coin total, plain decimal
    std::vector<Ref<SceneObject>> Characters;  // the dolphins in browsing order
    std::vector<std::int32_t> Price;           // coins per dolphin, same order
    std::vector<std::string> Names;            // shown under the dolphin; may be empty
    float speed = 5.0f;                        // viewpoint sliding, lerp factor per second
    std::int32_t CharacterIndex = 0;           // the dolphin shown
    Ref<SceneObject> PriceTag;                 // shown only for dolphins not owned
    Ref<Text> Price_txt;                       // "PRICE: " + price
    Ref<Text> Name_txt;                        // the shown dolphin's name
    Ref<SceneObject> Buy_Button;               // shown only for dolphins not owned
    Ref<SceneObject> Unlock_Button;            // the advert offer; shown with Buy_Button
    Ref<SceneObject> lockImage;                // shown only for dolphins not owned
    Ref<SceneObject> nextBtn;                  // PLAY; shown only for owned dolphins
    Ref<SceneObject> rightBtn;
    Ref<SceneObject> leftBtn;
    AudioClipPtr ButtonClickAudio;
    float rotationSpeed = 0.3f;  // turntable degrees per pixel of horizontal drag
    float inertiaDamp = 5.0f;    // coasting spin damping, per second
    bool invert = false;         // reverses the drag direction
    float diff = 0.0f;           // viewpoint x offset from the shown dolphin

    // Buttons.
    void RightButton();
    void LefttButton();
    void Buy();
    void LoadNextScene();
    void CharacterSelection_Back_btn();
    void CharacterSelec_ButtonClick_Audio();

    // The unlock offer's reward: the dolphin at `index` becomes owned without payment and is
    // selected if it is still the one shown. Out-of-range indices change nothing.
    void UnlockCharacter(std::int32_t index);

    static std::string BoughtKey(std::int32_t index) { return "BoughtCharacter_" + std::to_string(index); }

    float RotationVelocity() const { return currentRotationVelocity; }
    bool IsDragging() const { return isDragging; }

    std::string ComponentName() const override { return "CharacterSelection"; }

protected:
    void OnCreate() override;
    void Start() override;
    void Update(float dt) override;

private:
    void UpdateCharactersSelection();
    void CharacterIndexLerp(float dt);
    void RotateCharacter(float dt);
    void ResetOtherRotations();
    void ShowOwnership();  // the owned / not-owned widgets, and "Selected" for an owned one
    void ShowLabels();     // price and name of the shown dolphin
    SceneObject* Shown() const;
    bool ValidIndex(std::int32_t index) const;
    KeyValueStore* Store() const;

    glm::vec2 lastTouchPosition{0.0f};
    bool isDragging = false;
    float currentRotationVelocity = 0.0f;
};

}  // namespace dp::game
