/*
 * Puts the clock back to its starting values and restarts the physics steps, either at once or,
 * when the frame's steps have begun, through a flag that World::RunFrame applies at the frame's
 * end.
 */
#include "engine/core/Time.h"

namespace Engine {

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0;
    fixedDeltaTime = 0.02f;
    timeScale = 1;
    time = unscaledTime = fixedTime = 0;
    frameCount = 0;
    inFixedTimeStep = false;
    unscaledTicks = 0;
    scaledTicks = 0;
    fixedAccumulator = 0;
    fixedStepCount = 0;
    fixedStepsTicks = 0;
    frameStartTicks = 0;
    fixedStepsBegun = false;
    fixedRestartAsked = false;
    fixedRestarts = 0;
}

void Time::RestartFixedSteps() {
    if (fixedStepsBegun) {
        fixedRestartAsked = true;
        return;
    }
    fixedAccumulator = 0;
    fixedStepsTicks = frameStartTicks;
    ++fixedRestarts;
}

}  // namespace Engine
