#pragma once
// Seedable random numbers. The game draws from Random's static generator; the outside-SDK
// stand-ins draw from Random::Services(), so they never shift the game's draws.
#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

/// xoshiro128** generator with the game's draw rules.
class Rng {
public:
    explicit Rng(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t NextU32();
    /// Integer in [a, b); a when b <= a.
    int Range(int a, int b);
    /// Real in [a, b], both ends included; Range(a, a) is a.
    float Range(float a, float b);
    /// Real in [0, 1].
    float Value();

private:
    uint32_t s_[4];
};

class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int a, int b) { return Game().Range(a, b); }
    static float Range(float a, float b) { return Game().Range(a, b); }
    static float value() { return Game().Value(); }
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Rng& Game();
    static Rng& Services();
};

}  // namespace Engine
