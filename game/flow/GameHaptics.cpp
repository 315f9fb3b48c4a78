/*
 * Holds one process-wide flag, on from the start, and traces each write, even one that changes
 * nothing.
 */
#include "game/flow/GameHaptics.h"

#include "engine/core/Trace.h"

namespace GameHaptics {

namespace {
bool enabledNow = true;
}

void SetEnabled(bool enabled) {
    enabledNow = enabled;
    Engine::Trace::Emit("haptic", {{"enabled", enabled}});
}

bool IsEnabled() { return enabledNow; }

}  // namespace GameHaptics
