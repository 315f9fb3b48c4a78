// The cost of a frame of the game scene while a level is played: the camera rig gliding, the
// highlight pulsing, the channel glue watching the back key, with the SDK stand-ins of the shipped
// settings installed; and heap allocations per steady frame, which should be none.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/DataDir.h"
#include "engine/core/KeepAlive.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/flow/GameManager.h"
#include "services/local/LocalServices.h"

namespace {
using namespace Engine;

std::unique_ptr<Services::LocalServices> services;

/// The game scene with its first level started and three seconds played, so the stand-ins'
/// first loads have landed and the rig has reached its home.
bool BuildScene(std::string& error) {
    services.reset();
    World::Reset();
    SceneManager::Reset();
    KeepAlive::ResetAll();
    Services::ServicesConfig config;
    if (!Services::LoadServicesConfig(
            std::string(UPFLOAT_SOURCE_ASSETS) + "/settings/services.json", config, error))
        return false;
    services = std::make_unique<Services::LocalServices>(config, "");
    if (!Physics::LoadSettings(error) || !SceneManager::ReadBuildList(error) ||
        !SceneManager::LoadSceneNow(1, error))
        return false;
    World::RunFrame(Time::FrameTicks);
    if (!GameManager::I) return error = "the game scene has no GameManager", false;
    GameManager::I->StartLevel();
    for (int i = 0; i < 180; ++i) World::RunFrame(Time::FrameTicks);
    return GameManager::I->currentGamePhase == GamePhase::Game ||
           (error = "the level ended while settling", false);
}

long AllocsPerFrame(int frames) {
    const long before = Bench::Allocations();
    for (int i = 0; i < frames; ++i) World::RunFrame(Time::FrameTicks);
    return (Bench::Allocations() - before) / frames;
}

void BM_GameSceneFrameInPlay(benchmark::State& state) {
    std::string error;
    if (!BuildScene(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) World::RunFrame(Time::FrameTicks);
}
BENCHMARK(BM_GameSceneFrameInPlay)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    const std::string dir =
        (std::filesystem::temp_directory_path() / "upfloat-bench-game-frame").string();
    std::filesystem::create_directories(dir);
    std::string error;
    DataDir::Set(dir, error);
    Assets::SetRoot(UPFLOAT_SOURCE_ASSETS);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!BuildScene(error)) {
        std::fprintf(stderr, "game frame bench: %s\n", error.c_str());
        return 1;
    }
    std::printf("allocs_per_frame_game_in_play %ld\n", AllocsPerFrame(300));
    World::Reset();
    SceneManager::Reset();
    KeepAlive::ResetAll();
    services.reset();
    std::filesystem::remove_all(dir);
    return 0;
}
