#pragma once
// A character model: the ragdoll puppet the balloons pull towards the hole. Each skin has its own
// model for each of the two characters; the game manager activates the one worn, parks the rest
// and resets the playing ones at the level's start points.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Outline;
class Rigidbody;
}  // namespace Engine

class PlayerManager : public Engine::Component {
public:
    /// The ragdoll's bodies; entry 0 (the torso) is the one the drag-aim variant pushes.
    std::vector<Engine::Ref<Engine::Rigidbody>> rb;
    /// Highlight while a tool is aimed; off when the character is created.
    Engine::Ref<Engine::Outline> outline;
    /// In play and not yet in the hole in this level.
    bool isAlive = false;
    /// Local pose of each body of `rb` at creation, same indexing.
    std::vector<Engine::Vector3> startPositions;
    std::vector<Engine::Quaternion> startRotations;
    /// Seconds since the last bump sound, counted while alive; a reset leaves it as it is.
    float timeSinceLastSound = 0;

    /// Seconds a bump must wait after the last one.
    static constexpr float BumpCooldown = 0.4f;
    /// Relative speed of a contact that sounds as a bump (m/s).
    static constexpr float BumpSpeed = 1.5f;
    /// Relative speed of a bump that also shakes the view, a hard landing (m/s).
    static constexpr float HardLandingSpeed = 6.0f;

    /// Puts every body back into its recorded pose at rest with gravity, moves the root to
    /// `position` (world) and makes the character playable.
    void ResetPlayer(Engine::Vector3 position);
    /// Puts the character out of play at a rest position: the recorded pose at rest, not alive,
    /// so a parked ragdoll settles on its hidden floor and never counts or sounds.
    void Park(Engine::Vector3 position);

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    void RestorePose(Engine::Vector3 position);
};
