#include "game/balloons/PlayerManager.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Outline.h"

void PlayerManager::ResetPlayer(Engine::Vector3 position) {
    isInTheHole = false;
    transform()->SetPosition(position);
}

UPFLOAT_REGISTER(PlayerManager, "PlayerManager") {
    t.Field("outline", &PlayerManager::outline);
}
