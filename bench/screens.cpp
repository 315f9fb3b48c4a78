// The cost of the screens: a frame of the game scene in play with the in-level screen laid out
// (the counting gem display running, the bonus bar gliding), plus the UI's mesh built as the
// renderer builds it each drawn frame, and the heap allocations of such a steady frame.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "bench/support/GameScene.h"

#include <cstdio>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/UiMesh.h"
#include "game/flow/GameManager.h"

namespace {
using namespace Engine;

Bench::GameServices services;
UiMesh mesh;

/// The game scene with a level started and settled past its start-up tweens.
bool BuildScene(std::string& error) {
    if (!services.Start(UPFLOAT_SOURCE_ASSETS, true, error) || !Bench::LoadScene("1", error))
        return false;
    GameManager::I->StartLevel();
    for (int i = 0; i < 120; ++i) World::RunFrame(Time::FrameTicks);
    return true;
}

void Frame() {
    World::RunFrame(Time::FrameTicks);
    Ui::BuildMesh(mesh);
}

void BM_FrameWithScreens(benchmark::State& state) {
    std::string error;
    if (!BuildScene(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) Frame();
    state.counters["ui_vertices"] = static_cast<double>(mesh.vertices.size());
    state.counters["ui_views"] = static_cast<double>(mesh.views.size());
}
BENCHMARK(BM_FrameWithScreens)->Unit(benchmark::kMicrosecond);

void BM_BuildUiMesh(benchmark::State& state) {
    std::string error;
    if (!BuildScene(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) Ui::BuildMesh(mesh);
}
BENCHMARK(BM_BuildUiMesh)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Bench::Scratch scratch("screens", UPFLOAT_SOURCE_ASSETS);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::string error;
    if (!BuildScene(error)) {
        std::fprintf(stderr, "screens bench: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < 30; ++i) Frame();  // the mesh's buffers have grown
    const long before = Bench::Allocations();
    constexpr int Frames = 300;
    for (int i = 0; i < Frames; ++i) Frame();
    std::printf("allocs_per_frame_screens %ld\n", (Bench::Allocations() - before) / Frames);
    Bench::FreshWorld();
    services.Stop();
    return 0;
}
