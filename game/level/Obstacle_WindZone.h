#pragma once
// A wind zone: every body inside its trigger volume is pushed along the zone's arrow, from
// startObj to endObj, with the same force wherever it is in the zone.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/flow/GamePhase.h"

namespace Engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace Engine
class GameManager;

class Obstacle_WindZone : public Engine::Component {
public:
    /// Force on each body inside (N, continuous).
    static constexpr float WindForce = 25.0f;
    /// Bodies the lists hold room for from the start (a few characters' parts).
    static constexpr size_t PartsCapacity = 32;

    Engine::Ref<Engine::Transform> endObj;    ///< head of the wind arrow
    Engine::Ref<Engine::Transform> startObj;  ///< tail of the wind arrow
    /// Bodies inside the volume, each once.
    std::vector<Engine::Ref<Engine::Rigidbody>> partsInRange;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    void OnOnGamePhaseChange(GamePhase phase);
    void Subscribe();
    std::vector<Engine::Ref<Engine::Rigidbody>>::iterator Find(const Engine::Rigidbody* body);

    Engine::Ref<GameManager> heardManager_;
    Engine::EventToken phaseToken_;
    std::vector<Engine::Ref<Engine::Rigidbody>> pushing_;  ///< reused copy of partsInRange
};
