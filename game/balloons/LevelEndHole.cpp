/*
 * Passes the level's sucking setting to the SuckManager, then resets it; without one, configuring
 * does nothing.
 */
#include "game/balloons/LevelEndHole.h"

#include "engine/core/Reflect.h"
#include "game/balloons/SuckManager.h"

void LevelEndHole::ConfigHole(bool isSucking) {
    if (SuckManager* suck = suckManager) {
        suck->ConfigEnd(isSucking);
        suck->ResetThis();
    }
}

UPFLOAT_REGISTER(LevelEndHole, "LevelEndHole") {
    t.Field("suckManager", &LevelEndHole::suckManager);
}
