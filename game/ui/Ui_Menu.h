#pragma once
// The menu screen, shown over the next level standing frozen behind it: the play button (its
// handler is the screen manager's) and the shop button.
#include "game/ui/UiBase.h"

class Ui_Menu : public UiBase {
public:
    static inline Ui_Menu* I = nullptr;

    /// Scales the screen to 1 at once.
    void ShowUi() override;
    /// Scales the screen to 0 at once.
    void HideUi() override;
    /// Opens the shop phase.
    void OnClickShop();

    void Awake() override;
    void OnDestroy() override;
};
