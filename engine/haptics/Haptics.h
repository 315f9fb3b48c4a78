#pragma once
// Haptics: short vibration impulses. Every impulse played while haptics are enabled is a `haptic`
// trace record (and none while disabled); with a game controller connected to the window build
// it also rumbles. On the phone the same calls drive the vibrator.
#include <cstdint>

namespace Engine {

enum class HapticImpulse : uint8_t {
    Light = 0,    ///< a tap: tool buttons, bumps, attached balloons
    Heavy = 1,    ///< a blow: pops, bombs
    Success = 2,  ///< a win: two quick pulses
};

class Haptics {
public:
    static void Play(HapticImpulse impulse);
    /// The global switch; every call is recorded in the trace. Enabled at start.
    static void SetEnabled(bool enabled);
    static bool enabled();
    /// Lets impulses rumble the first connected game controller (the window build).
    static void UseRumble(bool on);
    /// "rumble" or "log".
    static const char* backendName();
};

/// "light", "heavy" or "success", as the trace writes them.
const char* HapticName(HapticImpulse impulse);

}  // namespace Engine
