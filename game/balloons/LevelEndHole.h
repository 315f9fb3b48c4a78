#pragma once
// The level-end hole: the "Finish" trigger the character must reach; in some levels it also
// sucks nearby bodies in.
#include "engine/core/Component.h"

class LevelEndHole : public Engine::Component {
public:
    bool isSucking = false;  ///< set by the level at every reset

    void ConfigHole(bool sucking);
};
