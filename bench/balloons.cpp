// The cost of balloons in play: a frame of the balloons scene with eight living balloons pulling
// (each one ray and up to two impulses a step), and heap allocations per steady frame while they
// live. Creating a balloon may allocate; a frame of living ones must not.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/DataDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeepAlive.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/balloons/Balloon.h"
#include "game/balloons/BalloonManager.h"
#include "game/flow/GameManager.h"

namespace {
using namespace Engine;

constexpr int kBalloons = 8;

/// The balloons scene with its level started and `kBalloons` balloons pulling bodies that float
/// free of the level, so none of them pops while it is measured.
bool BuildScene(std::string& error) {
    World::Reset();
    SceneManager::Reset();
    KeepAlive::ResetAll();
    if (!Physics::LoadSettings(error) || !SceneManager::ReadBuildList(error) ||
        !SceneManager::LoadSceneNow("balloons", error))
        return false;
    World::RunFrame(Time::FrameTicks);
    GameManager::I->StartLevel();
    for (int i = 0; i < kBalloons; ++i) {
        GameObject* go = GameObject::Create("Body");
        go->layer = Layers::NameToLayer("Stickable");
        go->transform()->SetPosition({40.0f + 4.0f * static_cast<float>(i), 0, 0});
        go->AddComponent<BoxCollider>()->size = {1, 1, 1};
        RigidbodyDesc d;
        d.useGravity = false;
        d.drag = 4;
        auto* body = go->AddComponent<Rigidbody>(d);
        BalloonManager::I->currentToolType = static_cast<ToolType>(i % 4);
        BalloonManager::I->SpawnBalloon(go->transform(), body, go->transform()->position(),
                                        go->GetComponent<BoxCollider>()->GetInstanceID(), false);
    }
    for (int i = 0; i < 30; ++i) World::RunFrame(Time::FrameTicks);
    return BalloonManager::I->aliveBalloons.size() == static_cast<size_t>(kBalloons) ||
           (error = "balloons popped while settling", false);
}

long AllocsPerFrame(int frames) {
    const long before = Bench::Allocations();
    for (int i = 0; i < frames; ++i) World::RunFrame(Time::FrameTicks);
    return (Bench::Allocations() - before) / frames;
}

void BM_FrameWithBalloons(benchmark::State& state) {
    std::string error;
    if (!BuildScene(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) World::RunFrame(Time::FrameTicks);
    state.counters["balloons_alive"] = static_cast<double>(BalloonManager::I->aliveBalloons.size());
}
BENCHMARK(BM_FrameWithBalloons)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    const std::string dir =
        (std::filesystem::temp_directory_path() / "upfloat-bench-balloons").string();
    std::filesystem::create_directories(dir);
    std::string error;
    DataDir::Set(dir, error);
    Assets::SetRoot(UPFLOAT_SOURCE_ASSETS);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!BuildScene(error)) {
        std::fprintf(stderr, "balloons bench: %s\n", error.c_str());
        return 1;
    }
    const long allocs = AllocsPerFrame(300);
    std::printf("allocs_per_frame_balloons %ld\nballoons_alive %zu\n", allocs,
                BalloonManager::I->aliveBalloons.size());
    World::Reset();
    SceneManager::Reset();
    KeepAlive::ResetAll();
    std::filesystem::remove_all(dir);
    return 0;
}
