#pragma once
// Easing curves: how a tween's progress in [0, 1] maps to the share of the way travelled.
#include <cstdint>

namespace Engine {

/// The curves the game's tweens name; OutQuad is the default of every single tween.
enum class Ease : uint8_t {
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,
    InOutQuad = 3,
    InCubic = 4,
    OutCubic = 5,
    InOutCubic = 6,
    InSine = 7,
    OutSine = 8,
    InOutSine = 9,
    OutBounce = 10,
    OutElastic = 11,
};

/// Share of the way at progress t in [0, 1]; 0 at 0 and exactly 1 at 1 (OutElastic overshoots
/// in between).
float EaseValue(Ease ease, float t);

}  // namespace Engine
