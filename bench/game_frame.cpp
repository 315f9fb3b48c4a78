// The cost of a frame of the game scene while a level is played: the camera rig gliding, the
// highlight pulsing, the channel glue watching the back key, with the SDK stand-ins of the shipped
// settings installed; and heap allocations per steady frame, which should be none.
#include <benchmark/benchmark.h>

#include "bench/support/GameScene.h"

#include <cstdio>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"

namespace {
using namespace Engine;

Bench::GameServices services;

/// The game scene with its first level started and three seconds played, so the stand-ins'
/// first loads have landed and the rig has reached its home.
bool BuildScene(std::string& error) {
    if (!services.Start(UPFLOAT_SOURCE_ASSETS, false, error) || !Bench::LoadScene("1", error))
        return false;
    if (!GameManager::I) return error = "the game scene has no GameManager", false;
    GameManager::I->StartLevel();
    for (int i = 0; i < 180; ++i) World::RunFrame(Time::FrameTicks);
    return GameManager::I->currentGamePhase == GamePhase::Game ||
           (error = "the level ended while settling", false);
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
    Bench::Scratch scratch("game-frame", UPFLOAT_SOURCE_ASSETS);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::string error;
    if (!BuildScene(error)) {
        std::fprintf(stderr, "game frame bench: %s\n", error.c_str());
        return 1;
    }
    std::printf("allocs_per_frame_game_in_play %ld\n", Bench::AllocsPerFrame(300));
    Bench::FreshWorld();
    services.Stop();
    return 0;
}
