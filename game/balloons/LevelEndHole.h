#pragma once
// The level-end hole: the "Finish" trigger the character must reach; in some levels it also
// sucks the character in.
#include "engine/core/Component.h"

class SuckManager;

class LevelEndHole : public Engine::Component {
public:
    Engine::Ref<SuckManager> suckManager;

    /// Configures the hole for a level: sucking or not, with nothing in range.
    void ConfigHole(bool isSucking);
};
