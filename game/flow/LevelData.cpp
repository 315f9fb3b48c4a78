#include "game/flow/LevelData.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Outline.h"
#include "game/balloons/LevelEndHole.h"
#include "game/level/GemManager.h"

// The level object is created when its template is copied (or, for a scene-held level, when it
// first wakes), so the poses recorded here are the designed ones.
void LevelData::Awake() {
    startPoses.assign(obstacles.size(), {});
    startRotations.assign(obstacles.size(), {});
    obstacleOutlines.assign(obstacles.size(), nullptr);
    for (size_t i = 0; i < obstacles.size(); ++i) {
        Engine::Transform* t = obstacles[i];
        if (!t) continue;
        startPoses[i] = t->position();
        startRotations[i] = t->rotation();
        if (auto* outline = t->GetComponent<Engine::Outline>()) {
            outline->SetEnabled(false);
            obstacleOutlines[i] = outline;
        }
    }
    roStartPoses.assign(resettableObjects.size(), {});
    roStartRotations.assign(resettableObjects.size(), {});
    for (size_t i = 0; i < resettableObjects.size(); ++i) {
        if (Engine::Transform* t = resettableObjects[i]) {
            roStartPoses[i] = t->position();
            roStartRotations[i] = t->rotation();
        }
    }
}

void LevelData::EnableLevel() {
    // Freezing and unfreezing act on the props' rigid bodies, which join the level with physics.
}

void LevelData::ResetThis() {
    if (hole) hole->ConfigHole(isSucking);
    for (size_t i = 0; i < obstacles.size() && i < startPoses.size(); ++i)
        if (Engine::Transform* t = obstacles[i]) t->SetPositionAndRotation(startPoses[i], startRotations[i]);
    for (size_t i = 0; i < resettableObjects.size() && i < roStartPoses.size(); ++i)
        if (Engine::Transform* t = resettableObjects[i]) t->SetPositionAndRotation(roStartPoses[i], roStartRotations[i]);
    for (auto& gem : gems)
        if (gem) gem->ResetGem();
}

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
}
