/*
 * Makes a level repeatable: Awake records where each obstacle and resettable body stands, and
 * ResetThis puts them back there as often as it is called. Obstacles turn kinematic in Awake and
 * are released by EnableLevel; ResetThis leaves that flag as it finds it. The pose arrays match
 * the body lists by index, so the lists must keep their order after Awake.
 */
#include "game/flow/LevelData.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "game/balloons/LevelEndHole.h"
#include "game/level/GemManager.h"

namespace {
// Clears the velocities along with setting the pose, or a body caught falling or spinning would
// carry that motion on from its start pose.
void PutAtRest(Engine::Rigidbody& body, Engine::Vector3 position, Engine::Quaternion rotation) {
    body.SetVelocity({});
    body.SetAngularVelocity({});
    body.SetPosition(position);
    body.SetRotation(rotation);
}
}  // namespace

// The level object is created when its template is copied (or, for a scene-held level, when it
// first wakes), so the poses recorded here are the designed ones.
void LevelData::Awake() {
    // Empty references get an entry too, so index i means the same obstacle in all three arrays.
    startPoses.assign(obstacles.size(), {});
    startRotations.assign(obstacles.size(), {});
    obstacleOutlines.assign(obstacles.size(), nullptr);
    for (size_t i = 0; i < obstacles.size(); ++i) {
        Engine::Rigidbody* body = obstacles[i];
        if (!body) continue;
        body->isKinematic = true;
        startPoses[i] = body->transform()->position();
        startRotations[i] = body->transform()->rotation();
        if (auto* outline = body->GetComponent<Engine::Outline>()) {
            outline->SetEnabled(false);
            obstacleOutlines[i] = outline;
        }
    }
    // The kinematic flag is left alone here, so dynamic bodies in this list can move before
    // EnableLevel.
    roStartPoses.assign(resettableObjects.size(), {});
    roStartRotations.assign(resettableObjects.size(), {});
    for (size_t i = 0; i < resettableObjects.size(); ++i) {
        if (Engine::Rigidbody* body = resettableObjects[i]) {
            roStartPoses[i] = body->transform()->position();
            roStartRotations[i] = body->transform()->rotation();
        }
    }
}

void LevelData::EnableLevel() {
    for (auto& body : obstacles)
        if (body) body->isKinematic = false;
}

void LevelData::ResetThis() {
    Engine::Physics::SetGravity({0, gravity, 0});
    if (hole) hole->ConfigHole(isSucking);
    // The second bound skips obstacles without a recorded pose; before Awake startPoses is empty
    // and none is moved.
    for (size_t i = 0; i < obstacles.size() && i < startPoses.size(); ++i)
        if (Engine::Rigidbody* body = obstacles[i])
            PutAtRest(*body, startPoses[i], startRotations[i]);
    for (size_t i = 0; i < resettableObjects.size() && i < roStartPoses.size(); ++i)
        if (Engine::Rigidbody* body = resettableObjects[i])
            PutAtRest(*body, roStartPoses[i], roStartRotations[i]);
    for (auto& gem : gems)
        if (gem) gem->ResetGem();
}

// Outlines and start poses are not registered, because Awake fills them.
UPFLOAT_REGISTER(LevelData, "LevelData") {
    t.Field("player0StartPos", &LevelData::player0StartPos);
    t.Field("player1StartPos", &LevelData::player1StartPos);
    t.Field("hole", &LevelData::hole);
    t.Field("obstacles", &LevelData::obstacles);
    t.Field("resettableObjects", &LevelData::resettableObjects);
    t.Field("gems", &LevelData::gems);
    t.Field("currentEnvType", &LevelData::currentEnvType);
    t.Field("secondToolType", &LevelData::secondToolType);
    t.Field("gravity", &LevelData::gravity);
    t.Field("isSucking", &LevelData::isSucking);
    t.Field("isTwoPlayer", &LevelData::isTwoPlayer);
    t.Field("boundsMin", &LevelData::boundsMin);
    t.Field("boundsMax", &LevelData::boundsMax);
}
