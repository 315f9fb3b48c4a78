// Boot to menu: the boot scene, the publishing SDK's start and the game scene, headless, until
// the game scene is up (warm: the save records already exist). And the cost of one effect
// request on a warm pool, with the heap allocations it makes.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/DataDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeepAlive.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/Quillmoor/SoundManager.h"
#include "services/local/LocalServices.h"

namespace {
using namespace Engine;

void FreshWorld() {
    World::Reset();
    SceneManager::Reset();
    KeepAlive::ResetAll();
}

void BM_BootToMenu(benchmark::State& state) {
    Log::SetQuiet(true);
    const std::string dir =
        (std::filesystem::temp_directory_path() / "upfloat-bench-boot").string();
    std::filesystem::create_directories(dir);
    std::string error;
    DataDir::Set(dir, error);
    Assets::SetRoot(UPFLOAT_SOURCE_ASSETS);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshWorld();
        auto services = std::make_unique<Services::LocalServices>(Services::ServicesConfig{}, "");
        state.ResumeTiming();
        if (!SceneManager::ReadBuildList(error) || !SceneManager::LoadSceneNow(0, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        frames = 0;
        while (SceneManager::activeSceneIndex() != 1 && frames < 600) {
            World::RunFrame(Time::FrameTicks);
            ++frames;
        }
        state.PauseTiming();
        FreshWorld();
        services.reset();
        state.ResumeTiming();
    }
    // Frames of 1/60 s until the game scene is up: the publishing SDK's ready delay decides it.
    state.counters["frames_to_menu"] = static_cast<double>(frames);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BootToMenu)->Unit(benchmark::kMillisecond);

void BM_EffectOnWarmPool(benchmark::State& state) {
    FreshWorld();
    AudioClip* clip =
        AudioClip::Create("bench-pop", std::vector<int16_t>(2205), 1, 22050);  // 0.1 s
    auto* manager = GameObject::Create("SoundManager")->AddComponent<Quillmoor::SoundManager>();
    manager->soundInfos = {{Enums::SoundId::戳破道具球, Enums::SoundType::SoundEffect, clip}};
    for (int i = 0; i < 8; ++i) manager->Play(Enums::SoundId::戳破道具球);  // a pool of eight
    for (int i = 0; i < 12; ++i) World::RunFrame(Time::FrameTicks);         // all idle again
    long plays = 0, playAllocs = 0;
    for (auto _ : state) {
        const long before = Bench::Allocations();
        manager->Play(Enums::SoundId::戳破道具球);
        playAllocs += Bench::Allocations() - before;
        ++plays;
        if (plays % 8 == 0) {
            state.PauseTiming();
            for (int i = 0; i < 12; ++i) World::RunFrame(Time::FrameTicks);
            state.ResumeTiming();
        }
    }
    state.counters["pool_sources"] = static_cast<double>(manager->effectAudios.size());
    state.counters["allocs_per_play"] =
        static_cast<double>(playAllocs) / static_cast<double>(plays);
    FreshWorld();
}
BENCHMARK(BM_EffectOnWarmPool);

}  // namespace

BENCHMARK_MAIN();
