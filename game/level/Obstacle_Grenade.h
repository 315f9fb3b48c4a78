#pragma once
// A grenade the player taps: it bursts, blasts the bodies around it apart and pops the balloons
// near it. It goes off once per level instance.
#include <array>

#include "engine/core/Layers.h"
#include "game/level/Clickable.h"

namespace Engine {
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace Engine

class Balloon;

class Obstacle_Grenade : public Clickable {
public:
    /// Colliders each blast buffer holds; further bodies or balloons in range are left alone.
    static constexpr int BufferSize = 30;
    static constexpr float PushRadius = 4.0f;     ///< m
    static constexpr float PushStrength = 30.0f;  ///< velocity change at the centre (m/s)
    static constexpr float PopRadius = 3.0f;      ///< m
    /// The push comes from behind the grenade, away from the camera (m along z).
    static constexpr float PushCentreBehind = 2.0f;

    Engine::LayerMask stickableLayer;  ///< bodies the blast pushes
    Engine::LayerMask balloonLayer;    ///< balloons the blast pops
    Engine::Ref<Engine::GameObject> mesh;
    Engine::Ref<Engine::ParticleSystem> explodeParticle;
    Engine::Ref<Engine::Rigidbody> rb;
    Engine::Ref<Engine::Collider> coll;  ///< tagged "Clickable"; switched off once it has gone off

    void OnClickThis() override;
    /// The burst itself: sound, collider off, body held, effect, mesh hidden.
    void ExplodeThis();
    /// Makes the grenade whole again.
    void ResetThis();

private:
    std::array<Engine::Collider*, BufferSize> stickableBuffer_{};
    std::array<Engine::Collider*, BufferSize> balloonBuffer_{};
    std::array<Engine::Ref<Balloon>, BufferSize> poppedBalloons_{};
};
