#include "game/flow/GameHaptics.h"

#include "engine/haptics/Haptics.h"

namespace GameHaptics {

// The library records every switch in the trace itself.
void SetEnabled(bool enabled) { Engine::Haptics::SetEnabled(enabled); }

bool IsEnabled() { return Engine::Haptics::enabled(); }

}  // namespace GameHaptics
