/*
 * Drives the cracking floor overlay. Awake records the poses of the loose pieces,
 * ResetDamagedFloor moves the overlay and restores them, and ConfigDamagedFloor frees or tilts
 * pieces according to how far the damage has come. Awake must run before the first reset, since a
 * piece without a record is not restored.
 */
#include "game/mergetower/MergeRoomDamagedFloor.h"

#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/mergetower/BodyPoses.h"

using Engine::Vector3;

void MergeRoomDamagedFloor::Awake() {
    BodyPoses::Record(floorParts, floorPartStartPoses, floorPartStartRotations);
}

void MergeRoomDamagedFloor::ResetDamagedFloor(Vector3 position) {
    transform()->SetPosition(position);
    for (size_t i = 0; i < floorParts.size(); ++i)
        BodyPoses::Restore(floorParts, i, floorPartStartPoses, floorPartStartRotations, true);
    // Tilted pieces stay tilted: the next crack sets them again from the new floor's damage.
}

void MergeRoomDamagedFloor::ConfigDamagedFloor(int currentValue, int targetValue) {
    const float c = static_cast<float>(currentValue);
    const float t = static_cast<float>(targetValue);
    const Vector3 centre = transform()->position();
    // Piece i falls once the damage passes half the target plus i twelfths of it. For a target of
    // 16 the limits are 8, 9.33, 10.67 and 12, so damage 11 frees pieces 0 to 2.
    for (size_t i = 0; i < partsToBreak.size(); ++i) {
        Engine::Rigidbody* part = partsToBreak[i].Get();
        if (!part || !(t * 0.5f + (t / 12.0f) * static_cast<float>(i) < c)) continue;
        // Released before the push, as forces do not move a kinematic body. The push points away
        // from the centre and grows with distance.
        part->isKinematic = false;
        part->AddForce((part->transform()->position() - centre) *
                       static_cast<float>(Engine::Random::Range(10, 20)));
    }
    // Tilting uses steps of a sixteenth: for a target of 16, piece i tilts above 8 + i, so damage
    // 11 tilts pieces 0 to 2.
    for (size_t i = 0; i < partsToRotate.size() && i < targetBrokenRotations.size(); ++i) {
        Engine::Transform* part = partsToRotate[i].Get();
        if (part && c > t * 0.5f + t * 0.0625f * static_cast<float>(i))
            part->SetLocalEulerAngles(targetBrokenRotations[i]);
    }
}

bool MergeRoomDamagedFloor::Validate(std::string& error) {
    // The two lists are paired by index, so a piece without a rotation would never tilt.
    if (targetBrokenRotations.size() != partsToRotate.size()) {
        error = "targetBrokenRotations: " + std::to_string(targetBrokenRotations.size()) +
                " rotations for " + std::to_string(partsToRotate.size()) + " tilting pieces";
        return false;
    }
    return true;
}

UPFLOAT_REGISTER(MergeRoomDamagedFloor, "MergeRoomDamagedFloor") {
    t.Field("floorParts", &MergeRoomDamagedFloor::floorParts);
    t.Field("partsToBreak", &MergeRoomDamagedFloor::partsToBreak);
    t.Field("partsToRotate", &MergeRoomDamagedFloor::partsToRotate);
    t.Field("targetBrokenRotations", &MergeRoomDamagedFloor::targetBrokenRotations);
}
