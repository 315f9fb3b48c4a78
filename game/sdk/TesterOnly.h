#pragma once
// Keeps its object only in test builds (run as in the engine's editor): elsewhere the object is
// deactivated when it wakes, so testers' buttons never reach players.
#include "engine/core/Component.h"

class TesterOnly : public Engine::Component {
public:
    void Awake() override;
};
