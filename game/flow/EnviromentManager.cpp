/*
 * Swaps environment objects and the global skybox on phase changes, to which Start subscribes. The
 * Game phase dresses the scene by the current level's type, the merge tower sets only a sky, and
 * other phases leave the scene as it was.
 */
#include "game/flow/EnviromentManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelData.h"

void EnviromentManager::Start() {
    if (!I) I = this;
    if (GameManager::I)
        GameManager::I->OnGamePhaseChange.Add(this,
                                              [this](GamePhase p) { OnOnGamePhaseChange(p); });
}

void EnviromentManager::OnDestroy() {
    if (I == this) I = nullptr;
}

void EnviromentManager::OnOnGamePhaseChange(GamePhase phase) {
    if (phase == GamePhase::Game) {
        ChangeEnvironment();
    } else if (phase == GamePhase::MergeTower) {
        if (!skyBoxes.empty()) Engine::RenderSettings::skybox = skyBoxes[0];
    }
}

void EnviromentManager::ChangeEnvironment() {
    // StartLevel opens the level before it announces the Game phase, so this is already the new
    // one.
    LevelData* level = GameManager::I ? GameManager::I->currentLevel.Get() : nullptr;
    if (!level) return;
    const auto type = static_cast<size_t>(level->currentEnvType);
    // Type 2 activates entry 2 and hides the others. A type past the end hides them all.
    for (size_t i = 0; i < enviroments.size(); ++i)
        if (enviroments[i]) enviroments[i]->SetActive(i == type);
    if (type < skyBoxes.size())
        Engine::RenderSettings::skybox = skyBoxes[type];
    else
        Engine::Log::Warning("EnviromentManager: no sky for environment " + std::to_string(type) +
                             " of level '" + level->name() + "'");
}

UPFLOAT_REGISTER(EnviromentManager, "EnviromentManager") {
    t.Field("skyBoxes", &EnviromentManager::skyBoxes);
    t.Field("enviroments", &EnviromentManager::enviroments);
    t.Handler("ChangeEnvironment", &EnviromentManager::ChangeEnvironment);
}
