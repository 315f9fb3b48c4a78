/*
 * Produces repeatable pseudo-random numbers and shapes them into ranges, circles and spheres.
 * Every result comes from NextU32, so adding, removing or reordering draws shifts all later
 * results of that generator. Game and Services keep separate states with fixed starting seeds, and
 * InitState reseeds only the first.
 */
#include "engine/core/Random.h"

namespace Engine {

namespace {
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint32_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}
}  // namespace

void Rng::Seed(uint32_t seed) {
    uint64_t st = seed;
    for (uint32_t& w : s_) w = SplitMix(st);
    // The generator's update maps an all-zero state to itself, so it would return zero forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Rng::NextU32() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Rng::Range(int a, int b) {
    if (b <= a) return a;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
    uint32_t r;
    do r = NextU32();
    while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

// Keeps the top 24 bits, which a float holds exactly; the largest, 16777215, gives 1.
float Rng::Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f); }

float Rng::Range(float a, float b) {
    if (a == b) return a;
    float v = a + (b - a) * Value();
    // Rounding in the line above could step just past an end; min and max also allow a > b.
    return Mathf::Clamp(v, std::min(a, b), std::max(a, b));
}

void Random::InitState(uint32_t seed) { Game().Seed(seed); }
Rng& Random::Game() {
    static Rng rng(1);
    return rng;
}
Rng& Random::Services() {
    static Rng rng(0x5eed);
    return rng;
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}
Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}
Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        // Very short vectors are redrawn, as their direction is imprecise and zero has none.
        if (p.sqrMagnitude() > 1e-4f) return p.normalized();
    }
}

}  // namespace Engine
