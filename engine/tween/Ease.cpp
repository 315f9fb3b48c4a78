/*
 * Maps a tween's progress to a share of the way by closed formulas, keeping the bounce and elastic
 * curves in helpers that EaseValue reaches after handling both ends.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace Engine {

namespace {
// Four parabolas that meet at 1: at t = 1 / 2.75 the first gives 1, and the second starts there
// with 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float OutElastic(float t) {
    // Amplitude 1.70158 and a period of 0.3 of the duration: a lively overshoot that has
    // settled well before the end.
    constexpr float amplitude = 1.70158f, period = 0.3f;
    // This shift makes the sine -1 / amplitude at t = 0, so the curve starts at 1 - 1 = 0.
    const float s = period / (2 * Mathf::PI) * std::asin(1.0f / amplitude);
    return amplitude * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2 * Mathf::PI) / period) +
           1.0f;
}
}  // namespace

float EaseValue(Ease ease, float t) {
    // Both ends are returned exactly; the elastic formula alone would give about 1.0017 at t = 1.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float halfPi = Mathf::PI * 0.5f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine:
            return 1 - std::cos(t * halfPi);
        case Ease::OutSine:
            return std::sin(t * halfPi);
        case Ease::InOutSine:
            return 0.5f * (1 - std::cos(t * Mathf::PI));
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::OutElastic:
            return OutElastic(t);
    }
    return t;
}

}  // namespace Engine
