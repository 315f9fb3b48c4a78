/*
 * Starts a catalogue level through the game's own boot path and waits for it to enter play. Start
 * clears the previous run, seeds the random streams, requests the level, then loads scene 0 and
 * runs frames until the level-started callback fires. The seeds and the request come before the
 * scene load, so the boot already sees them.
 */
#include "bench/support/LevelRun.h"

#include <algorithm>
#include <filesystem>

#include "bench/support/GameScene.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Script.h"
#include "game/flow/LevelChoice.h"
#include "services/local/LocalServices.h"

namespace Bench {
using namespace Engine;
namespace fs = std::filesystem;

std::vector<std::string> CatalogueSolutions(const std::string& assetsRoot) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(assetsRoot) / "solutions" / "Levels"))
        if (e.path().extension() == ".json" && e.path().stem().extension().empty())
            out.push_back(e.path().string());
    // Directory order is unspecified, so sorting makes it repeatable; it is text order, with L10
    // before L2.
    std::sort(out.begin(), out.end());
    return out;
}

LevelRun::LevelRun() = default;

LevelRun::~LevelRun() {
    Stop();
}

bool LevelRun::Start(const std::string& name, Script* script, std::string& error) {
    Stop();
    // The same draws as `upfloat --headless --level` with its default seed: the game's, the
    // stand-ins' and the boot scene that leads to the game scene.
    Random::InitState(1);
    Random::Services().Seed(1u * 2654435761u + 0x5eedu);
    Services::ServicesConfig config;
    config.noAds = true;
    services_ = std::make_unique<Services::LocalServices>(config, "");
    if (!LevelChoice::Request("Levels/" + name, error)) return false;
    bool started = false;
    LevelChoice::onLevelStarted = [&] {
        // The script's clock starts at the tick play begins, however many frames the boot took.
        if (script) script->StartAt(Time::unscaledTicks);
        started = true;
    };
    if (!SceneManager::ReadBuildList(error) || !SceneManager::LoadSceneNow(0, error)) return false;
    // Gives up after 600 frames, so a level that never starts ends in an error instead of a hang.
    for (int i = 0; i < 600 && !started; ++i) World::RunFrame(Time::FrameTicks);
    // The callback refers to locals of this call, so it must not outlive it.
    LevelChoice::onLevelStarted = nullptr;
    if (!started || !LevelChoice::fault().empty()) {
        error = "the level did not start " + LevelChoice::fault();
        return false;
    }
    return true;
}

void LevelRun::Stop() {
    LevelChoice::onLevelStarted = nullptr;
    LevelChoice::Clear();
    // The world is emptied while the services still exist.
    FreshWorld();
    services_.reset();
}

}  // namespace Bench
