#pragma once
// Settings shared by the physics area's files: the layer matrix, gravity and substeps.
#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace Engine::PhysicsDetail {

struct Settings {
    std::array<uint32_t, 32> collides;  ///< row per layer: bit b set when the layers touch
    Vector3 gravity{0, -9.81f, 0};
    Vector3 loadedGravity{0, -9.81f, 0};  ///< what a reset goes back to
    int substeps = 4;
    bool queriesHitTriggers = true;
    Settings() { collides.fill(0xFFFFFFFFu); }
};

Settings& S();

}  // namespace Engine::PhysicsDetail
