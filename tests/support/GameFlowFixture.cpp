/*
 * Puts the recording SDKs and a local service set behind the game's services, then loads the real
 * scene on request. SetUp has to come before OpenGameScene, because starting the scene already
 * calls the publishing SDK. LevelName and Phases read results back from the live manager and the
 * captured trace.
 */
#include "tests/support/GameFlowFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "game/flow/LevelData.h"

namespace GameFlowTesting {

void GameFlow::SetUp() {
    TestWorld::SetUp();
    Services::ServicesConfig config;
    config.noAds = true;
    local = std::make_unique<Services::LocalServices>(config, "");
    Services::Install({&local->channel(), &mediation, &publishing, false});
}

void GameFlow::TearDown() {
    TestWorld::TearDown();
    // Comes before local is reset, since the installed services were given a pointer to its
    // channel.
    Services::Uninstall();
    local.reset();
    Engine::Time::timeScale = 1;
}

void GameFlow::OpenGameScene() {
    std::string error;
    ASSERT_TRUE(Engine::SceneManager::ReadBuildList(error)) << error;
    ASSERT_TRUE(Engine::SceneManager::LoadSceneNow(1, error)) << error;
    Frames(1);
    ASSERT_NE(GameManager::I, nullptr);
    ASSERT_NE(SaveLoad::I, nullptr);
    publishing.calls.clear();  // the boot singleton's copy started the SDK
}

std::string GameFlow::LevelName() {
    LevelData* level = GameManager::I ? GameManager::I->currentLevel.Get() : nullptr;
    if (!level) return "";
    std::string name = level->gameObject()->name;
    // "Foo(Clone)" becomes "Foo"; a name without the marker is returned whole.
    if (auto clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
    return name;
}

std::vector<std::string> GameFlow::Phases() {
    std::vector<std::string> out;
    for (const auto& r : Engine::Trace::Of("phase")) out.push_back(r["phase"].get<std::string>());
    return out;
}

}  // namespace GameFlowTesting
