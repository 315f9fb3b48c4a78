#pragma once
// The shop screen among the screens: it grows in with its phase and is gone at once when another
// phase is reported. What it shows is the shop manager's.
#include "game/ui/UiBase.h"

class Ui_Shop : public UiBase {
public:
    static inline Ui_Shop* I = nullptr;

    /// Seconds the screen takes to grow in.
    static constexpr float ShowSeconds = 0.4f;

    /// Scales the screen to 1 over ShowSeconds.
    void ShowUi() override;
    /// Scales the screen to 0 at once.
    void HideUi() override;

    void Awake() override;
    void OnDestroy() override;
};
