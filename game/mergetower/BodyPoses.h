#pragma once
// The tower's loose pieces and puppet parts go back to where their template put them: their
// local poses are recorded once and restored, the body at rest.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {
class Rigidbody;
}

namespace BodyPoses {

/// The local position and rotation of each body (zero and identity for a missing one).
void Record(const std::vector<Engine::Ref<Engine::Rigidbody>>& bodies,
            std::vector<Engine::Vector3>& positions, std::vector<Engine::Quaternion>& rotations);

/// Puts body `index` back at its recorded local pose, at rest, kinematic or not; nothing for a
/// missing body or one without a record.
void Restore(const std::vector<Engine::Ref<Engine::Rigidbody>>& bodies, size_t index,
             const std::vector<Engine::Vector3>& positions,
             const std::vector<Engine::Quaternion>& rotations, bool kinematic);

}  // namespace BodyPoses
