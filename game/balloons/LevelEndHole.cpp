#include "game/balloons/LevelEndHole.h"

#include "engine/core/Reflect.h"

void LevelEndHole::ConfigHole(bool sucking) {
    isSucking = sucking;
}

UPFLOAT_REGISTER(LevelEndHole, "LevelEndHole") {}
