#pragma once
// The entry of the shop screen among the screens. Its content is still to come: until then it
// only shows and hides its (empty) canvas with its phase.
#include "game/ui/UiBase.h"

class Ui_Shop : public UiBase {
public:
    static inline Ui_Shop* I = nullptr;

    /// Scales the screen to 1 at once.
    void ShowUi() override;
    /// Scales the screen to 0 at once.
    void HideUi() override;

    void Awake() override;
    void OnDestroy() override;
};
