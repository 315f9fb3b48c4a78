#pragma once
// The hole's suction volume: while the level's hole sucks, the character's bodies inside it lose
// their gravity and are drawn towards the end point in the hole.
#include <vector>

#include "engine/core/Component.h"

namespace Engine {
class ParticleSystem;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace Engine

class SuckManager : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> suckParticle;     ///< shown while the hole sucks
    Engine::Ref<Engine::ParticleSystem> notSuckParticle;  ///< shown while it does not
    Engine::Ref<Engine::SphereCollider> collider;         ///< the suction volume, a trigger
    Engine::Ref<Engine::Transform> endcollider;           ///< the point the suction pulls towards
    /// Character bodies inside the volume while the hole sucks, in order of entry.
    std::vector<Engine::Ref<Engine::Rigidbody>> partsInRange;
    bool isSucking = false;

    /// Force on each body in range, every physics step (N).
    static constexpr float SuckForce = 75.0f;

    /// Sets whether the hole sucks in this level and shows the matching effect.
    void ConfigEnd(bool _isSucking);
    /// Forgets the bodies in range; their gravity is given back by the character's reset.
    void ResetThis();

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    std::vector<Engine::Ref<Engine::Rigidbody>> stepCopy_;  ///< reused so a step never allocates
};
