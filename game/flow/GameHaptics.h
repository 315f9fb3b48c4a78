#pragma once
// The game's switch of the haptics library (the engine's Haptics), which writes the trace record
// of every change.
namespace GameHaptics {

/// Enables or disables every haptic impulse of the run.
void SetEnabled(bool enabled);
bool IsEnabled();

}  // namespace GameHaptics
