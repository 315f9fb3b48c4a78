#pragma once
// The screen manager: shows the screen of each phase and hides the others, owns the shared
// backdrop, counts the gem display towards the balance after every change, draws a marker under
// the finger, and carries the handlers of the menu's play button and the in-level restart button.
#include <vector>

#include "engine/core/Component.h"
#include "game/flow/GamePhase.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine
class UiBase;

class UiManager : public Engine::Component {
public:
    static inline UiManager* I = nullptr;

    /// The screens by phase value: 0 Menu, 1 Game, 2 End, 3 Shop, 4 MergeTower.
    std::vector<Engine::Ref<UiBase>> Uis;
    /// Full-screen backdrop behind the screens; only its alpha is animated.
    Engine::Ref<Engine::Image> bg;
    Engine::Ref<Engine::Text> gemText;
    bool canLerpGem = false;  ///< the counter is moving towards targetGem
    /// "+" and the amount gained, beside the balance; hidden again at the next change.
    Engine::Ref<Engine::Text> plusGemText;
    /// Shown only in phase Menu while no-ads is not bought; the settings panel hides it too.
    Engine::Ref<Engine::GameObject> crossPromo;
    float targetGem = 0;   ///< value the counter moves towards
    float currentGem = 0;  ///< value the counter shows, before rounding
    /// The touch marker, placed under the finger in screen coordinates while it is held.
    Engine::Ref<Engine::GameObject> pointer;

    /// Seconds the counter keeps moving after the last change of the balance.
    static constexpr float GemAnimSeconds = 1.0f;

    void OnOnGamePhaseChange(GamePhase obj);
    /// Shows the saved balance at once.
    void SetGoldAndGemValues();
    /// Writes a whole gem value into the label.
    void ChangeGemValue(float targetValue);
    /// Starts counting towards the balance after a change of `changeAmount` gems (negative for
    /// a spend).
    void StartGemAnim(int changeAmount);
    /// (Re)starts the counting towards the current balance for one second.
    void UpdateGemAmount();
    /// Ends the counting on the exact balance.
    void StopInvoke();
    void OnClickRestart();
    void OnClickPlayButton();
    /// Fades the backdrop's alpha to `value` over 0.5 s.
    void BgFadeChange(float value);
    /// The whole number the counter shows.
    int shownGem() const { return shownGem_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdatePointer();
    int shownGem_ = 0;
};
