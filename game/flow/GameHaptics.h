#pragma once
// The game's switch of the haptics library. The engine's haptics area is not built yet: until it
// is, this keeps the switch and writes the trace record the library writes, so boot and settings
// can already be checked.
namespace GameHaptics {

/// Enables or disables every haptic impulse of the run.
void SetEnabled(bool enabled);
bool IsEnabled();

}  // namespace GameHaptics
