#pragma once
// The cracking overlay on the current tower floor: pieces fall out and tilt as the puppets on it
// approach the floor's target, until the floor breaks.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

class MergeRoomDamagedFloor : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Rigidbody>> floorParts;  ///< every loose piece
    std::vector<Engine::Vector3> floorPartStartPoses;        ///< local, recorded at creation
    std::vector<Engine::Quaternion> floorPartStartRotations;
    /// Pieces that fall out one after another as the damage grows.
    std::vector<Engine::Ref<Engine::Rigidbody>> partsToBreak;
    /// Pieces that tilt one after another as the damage grows.
    std::vector<Engine::Ref<Engine::Transform>> partsToRotate;
    /// Local Euler angles (degrees) of each tilting piece once tilted.
    std::vector<Engine::Vector3> targetBrokenRotations;

    /// Moves the overlay to world `position` with every loose piece back in place and held.
    void ResetDamagedFloor(Engine::Vector3 position);
    /// Cracks the overlay for damage `currentValue` against the floor's target number.
    void ConfigDamagedFloor(int currentValue, int targetValue);

    void Awake() override;
    bool Validate(std::string& error) override;
};
