#include "game/flow/GlobalGameManager.h"

#include "engine/core/Reflect.h"
#include "engine/core/Screen.h"

int GlobalGameManager::currentLevel() const { return 0; }

void GlobalGameManager::Awake() {
    if (I) return;
    Engine::Screen::targetFrameRate = 60;
    I = this;
}

void GlobalGameManager::OnDestroy() {
    if (I == this) I = nullptr;
}

UPFLOAT_REGISTER(GlobalGameManager, "GlobalGameManager") {
    t.Field("currentV11AB", &GlobalGameManager::currentV11AB);
    t.Field("currentV13AB", &GlobalGameManager::currentV13AB);
    t.Field("currentV19AB", &GlobalGameManager::currentV19AB);
    t.Field("currentV20AB", &GlobalGameManager::currentV20AB);
    t.Field("Onrestart", &GlobalGameManager::Onrestart);
    t.Field("Onskip", &GlobalGameManager::Onskip);
    t.Field("OnDouble", &GlobalGameManager::OnDouble);
    t.Field("Onpig", &GlobalGameManager::Onpig);
}
