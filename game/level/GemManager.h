#pragma once
// A gem pickup: the character's touch collects it once per attempt at the level and credits the
// balance at once (5 in a bonus level, 40 otherwise).
#include "engine/core/Component.h"

namespace Engine {
class Collider;
class ParticleSystem;
}  // namespace Engine

class GemManager : public Engine::Component {
public:
    static constexpr int BonusLevelAmount = 5;
    static constexpr int RegularLevelAmount = 40;

    Engine::Ref<Engine::GameObject> mesh;  ///< the gem's look, hidden once picked
    bool isAlive = true;                   ///< the gem can still be picked up
    Engine::Ref<Engine::ParticleSystem> explodeParticle;  ///< the sparkle burst at pickup

    /// Collects the gem: look, sound, haptic and the credit.
    void GetGem();
    /// Makes the gem available again for a new attempt at the level.
    void ResetGem();

    void OnTriggerEnter(Engine::Collider& other) override;
};
