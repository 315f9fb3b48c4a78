/*
 * Records the local poses of a list of bodies and later puts single bodies back. The caller owns
 * the pose lists, and body and pose are matched by index, so the order of the bodies must not
 * change between the two calls.
 */
#include "game/mergetower/BodyPoses.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace BodyPoses {

void Record(const std::vector<Engine::Ref<Engine::Rigidbody>>& bodies,
            std::vector<Engine::Vector3>& positions, std::vector<Engine::Quaternion>& rotations) {
    positions.clear();
    rotations.clear();
    for (const auto& body : bodies) {
        // A missing body still gets an entry, which keeps later indices aligned.
        positions.push_back(body ? body->transform()->localPosition() : Engine::Vector3{});
        rotations.push_back(body ? body->transform()->localRotation()
                                 : Engine::Quaternion::identity());
    }
}

void Restore(const std::vector<Engine::Ref<Engine::Rigidbody>>& bodies, size_t index,
             const std::vector<Engine::Vector3>& positions,
             const std::vector<Engine::Quaternion>& rotations, bool kinematic) {
    Engine::Rigidbody* body = index < bodies.size() ? bodies[index].Get() : nullptr;
    if (!body || index >= positions.size() || index >= rotations.size()) return;
    body->isKinematic = kinematic;
    // Without clearing both velocities, a body restored as non-kinematic would carry on with its
    // old motion.
    body->SetVelocity(Engine::Vector3::zero());
    body->SetAngularVelocity(Engine::Vector3::zero());
    body->transform()->SetLocalPosition(positions[index]);
    body->transform()->SetLocalRotation(rotations[index]);
}

}  // namespace BodyPoses
