// The cost of balloons in play: a frame of the balloons scene with eight living balloons pulling
// (each one ray and up to two impulses a step), and heap allocations per steady frame while they
// live. Creating a balloon may allocate; a frame of living ones must not.
#include <benchmark/benchmark.h>

#include "bench/support/GameScene.h"

#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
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
    if (!Bench::LoadScene("balloons", error)) return false;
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
    Bench::Scratch scratch("balloons", UPFLOAT_SOURCE_ASSETS);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::string error;
    if (!BuildScene(error)) {
        std::fprintf(stderr, "balloons bench: %s\n", error.c_str());
        return 1;
    }
    const long allocs = Bench::AllocsPerFrame(300);
    std::printf("allocs_per_frame_balloons %ld\nballoons_alive %zu\n", allocs,
                BalloonManager::I->aliveBalloons.size());
    Bench::FreshWorld();
    return 0;
}
