#pragma once
// The screen manager. For now it carries the gem counter's animation, which the currency calls
// after every change of the balance; screens and labels join it with the screens themselves.
#include "engine/core/Component.h"

class UiManager : public Engine::Component {
public:
    static inline UiManager* I = nullptr;

    bool canLerpGem = false;  ///< the counter is moving towards targetGem
    float targetGem = 0;      ///< value the counter moves towards
    float currentGem = 0;     ///< value the counter shows, before rounding

    /// Shows the saved balance at once.
    void SetGoldAndGemValues();
    /// Starts counting towards the balance after a change of `changeAmount` gems.
    void StartGemAnim(int changeAmount);
    /// (Re)starts the counting towards the current balance for one second.
    void UpdateGemAmount();
    /// Ends the counting on the exact balance.
    void StopInvoke();
    /// The whole number the counter shows.
    int shownGem() const { return shownGem_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ChangeGemValue(float targetValue);
    int shownGem_ = 0;
};
