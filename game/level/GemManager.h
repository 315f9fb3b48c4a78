#pragma once
// A gem pickup of a level.
#include "engine/core/Component.h"

class GemManager : public Engine::Component {
public:
    bool isCollected = false;

    /// Shows the gem again, not collected, for a new attempt at the level.
    void ResetGem();
};
