#pragma once
// The menu screen, shown over the next level standing frozen behind it: the play button (its
// handler is the screen manager's), the shop button with a badge counting the skins a video can
// buy, the merge-tower button of one experiment variant with a small drop of puppets won since
// the menu last showed, and the settings panel (music, effects and shake switches, the haptics
// button, the privacy policy and the user agreement).
//
// A switch toggle that is on shows its switch as off. The toggles start not interactable and on
// (scene content): refreshClick, when the screen starts, gives each exactly one handler call,
// which only makes it interactable, so the start plays no click and changes no switch.
#include <array>
#include <functional>

#include "engine/core/Event.h"
#include "game/ui/UiBase.h"

namespace Engine {
class Text;
class Toggle;
}  // namespace Engine

class Ui_Menu : public UiBase {
public:
    static inline Ui_Menu* I = nullptr;

    /// Local Y of the puppet figure above the merge-tower button, and where it lands.
    static constexpr float PlusDudeStartY = 24, PlusDudeLandY = -16;
    /// Seconds of the settings panel's opening and closing scale.
    static constexpr float SettingsOpenSeconds = 0.4f, SettingsCloseSeconds = 0.2f;

    /// The settings panel; scaled between 0 (closed) and 1 (open).
    Engine::Ref<Engine::GameObject> settingsHolder;
    Engine::Ref<Engine::Text> shopIconNotText;      ///< the count on the shop button's badge
    Engine::Ref<Engine::GameObject> shopIconNotGO;  ///< the badge
    /// The merge-tower button; its click (bound in content) opens the merge tower.
    Engine::Ref<Engine::GameObject> mergeRoomButtonGO;
    /// "x" and the puppets waiting to be sent into the tower.
    Engine::Ref<Engine::Text> mergeRoomCountText;
    Engine::Ref<Engine::Text> mergeRoomPlusText;  ///< "+1" / "+2" of the drop animation
    /// The small puppet figure that drops onto the merge-tower button.
    Engine::Ref<Engine::GameObject> plusDude;
    /// The switches: 0 music, 1 effects, 2 shake. On means that switch is off.
    std::array<Engine::Ref<Engine::Toggle>, 3> Settingbtn;
    bool isSettingsOpen = false;
    /// Shown on the haptics button while haptics are off.
    Engine::Ref<Engine::GameObject> hapticOffGO;

    /// Shop badge, merge-tower button and its animation, then the screen at full size.
    void ShowUi() override;
    /// Closes the settings panel, then scales the screen to 0 at once.
    void HideUi() override;
    /// The merge-tower button by the remote value "MergeAndSound", once it is served.
    void OnPublishingSdkReady();
    void OpenSettingsMenu();
    void CloseSettingsMenu();
    /// Music switch (toggle 0); the first call after the start only makes the toggle usable.
    void OnClickMusic();
    /// Effects switch (toggle 1), as OnClickMusic.
    void OnClickSound();
    /// Shake switch (toggle 2), as OnClickMusic.
    void OnClickShake();
    /// Sets each toggle from its switch, so each gets its one first call.
    void refreshClick();
    /// Inverts the haptics switch of the merge-tower record, applies and saves it.
    void OnClickHapticButton();
    /// Opens the shop phase.
    void OnClickShop();
    /// The merge-tower button: opens the merge tower's phase.
    void OnClickMergeRoom();
    void OnClickPrivacy();
    void OnClickUser();
    /// Shows the badge with the number of skins a video can buy, or hides it when none.
    void ConfigShopIconNotification();
    /// Writes the puppet count and plays the drop of the puppets won since the last call.
    void ConfigMergeRoomButton();
    /// The merge-tower button exactly in the merge-room variant.
    void ShowMergeRoomButtonIfYouCan();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// The switch handler's shared part: false when it only made the toggle interactable.
    bool SwitchClicked(size_t index, bool& newState);
    /// Writes "x" and the saved puppet count less `fewer`.
    void WriteMergeRoomCount(int fewer);
    /// Drops the figure from its start height onto the button over 1 s, then runs `landed`.
    void DropPlusDude(std::function<void()> landed);
    void ShowHapticState();

    bool badgeCountedOnStore_ = false;
};
