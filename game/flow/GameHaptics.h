#pragma once
// The game's switch of the haptics library.
namespace GameHaptics {

/// Enables or disables every haptic impulse of the run.
void SetEnabled(bool enabled);
bool IsEnabled();

}  // namespace GameHaptics
