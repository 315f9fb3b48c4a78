#include "game/level/GemManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

void GemManager::ResetGem() {
    isCollected = false;
    gameObject()->SetActive(true);
}

UPFLOAT_REGISTER(GemManager, "GemManager") {}
