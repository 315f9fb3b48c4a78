#pragma once
// Lets a callback bound in a template (an animation's end, a button) switch its object off.
#include "engine/core/Component.h"

class ObjectDisabler : public Engine::Component {
public:
    /// Deactivates this component's own object.
    void DisableThis();
};
