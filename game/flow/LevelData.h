#pragma once
// The root of every level template: start points, the hole, the props that are frozen until the
// level starts and return to their creation poses at every reset, the gems and the level's
// settings.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/flow/EnviromentType.h"
#include "game/flow/SecondToolType.h"

namespace Engine {
class Outline;
class Rigidbody;
class Transform;
}  // namespace Engine
class GemManager;
class LevelEndHole;

class LevelData : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> player0StartPos;  ///< first character (and the bonus character)
    Engine::Ref<Engine::Transform> player1StartPos;  ///< second character in two-character levels
    Engine::Ref<LevelEndHole> hole;
    std::vector<Engine::Ref<Engine::Rigidbody>> obstacles;  ///< frozen until the level starts
    /// Each obstacle's own outline (null when it has none), switched off at creation.
    std::vector<Engine::Ref<Engine::Outline>> obstacleOutlines;
    std::vector<Engine::Ref<Engine::Rigidbody>> resettableObjects;  ///< reset but never frozen
    std::vector<Engine::Ref<GemManager>> gems;
    EnviromentType currentEnvType = EnviromentType::Default;
    SecondToolType secondToolType = SecondToolType::balloon;
    float gravity = -9.81f;  ///< vertical world gravity while this level is reset and played (m/s²)
    bool isSucking = false;
    bool isTwoPlayer = false;
    /// World box no body of the level may leave while it is played (the level checker's bounds).
    /// Both corners zero means the level gives none.
    Engine::Vector3 boundsMin{};
    Engine::Vector3 boundsMax{};

    /// Unfreezes the obstacles.
    void EnableLevel();
    /// Applies the level's gravity, configures the hole, returns every obstacle and resettable
    /// body to its creation pose at rest and resets the gems.
    void ResetThis();

    void Awake() override;

    /// Creation poses of the obstacles, parallel to `obstacles`.
    const std::vector<Engine::Vector3>& obstacleStartPoses() const { return startPoses; }

private:
    std::vector<Engine::Vector3> startPoses;
    std::vector<Engine::Quaternion> startRotations;
    std::vector<Engine::Vector3> roStartPoses;
    std::vector<Engine::Quaternion> roStartRotations;
};
