/*
 * Hands the scene name given to its registered handler straight to the scene manager.
 */
#include "game/flow/SceneLoad.h"

#include "engine/core/Reflect.h"
#include "engine/core/SceneManager.h"

void SceneLoad::LoadScene(std::string name) {
    Engine::SceneManager::LoadScene(name);
}

UPFLOAT_REGISTER(SceneLoad, "SceneLoad") {
    t.Handler("LoadScene", &SceneLoad::LoadScene);
}
