#pragma once
// The base of every screen. The screen manager calls ShowUi each time the phase event reports
// the screen's own phase (also when it is reported again unchanged: a restart raises Game twice)
// and HideUi on every report of any other phase, so both must tolerate being called again and
// again.
#include "engine/core/Component.h"

class UiBase : public Engine::Component {
public:
    /// Makes the screen visible and sets it up.
    virtual void ShowUi() {}
    /// Hides the screen.
    virtual void HideUi() {}
};
