// The cost of the screens: a frame of the game scene in play with the in-level screen laid out
// (the counting gem display running, the bonus bar gliding), plus the UI's mesh built as the
// renderer builds it each drawn frame, and the heap allocations of such a steady frame.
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
#include "engine/ui/UiMesh.h"
#include "game/flow/GameManager.h"
#include "services/common/Services.h"
#include "services/local/LocalServices.h"

namespace {
using namespace Engine;

std::unique_ptr<Services::LocalServices> services;
UiMesh mesh;

void FreshWorld() {
    World::Reset();
    SceneManager::Reset();
    KeepAlive::ResetAll();
}

/// The game scene with a level started and settled past its start-up tweens.
bool BuildScene(std::string& error) {
    FreshWorld();
    Services::Uninstall();
    Services::ServicesConfig config;
    config.noAds = true;
    services = std::make_unique<Services::LocalServices>(config, "");
    Services::Install(
        {&services->channel(), &services->mediation(), &services->publishing(), false});
    if (!Physics::LoadSettings(error) || !SceneManager::ReadBuildList(error) ||
        !SceneManager::LoadSceneNow(1, error))
        return false;
    World::RunFrame(Time::FrameTicks);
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
    Log::SetQuiet(true);
    const std::string dir =
        (std::filesystem::temp_directory_path() / "upfloat-bench-screens").string();
    std::filesystem::create_directories(dir);
    std::string error;
    DataDir::Set(dir, error);
    Assets::SetRoot(UPFLOAT_SOURCE_ASSETS);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!BuildScene(error)) {
        std::fprintf(stderr, "screens bench: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < 30; ++i) Frame();  // the mesh's buffers have grown
    const long before = Bench::Allocations();
    constexpr int Frames = 300;
    for (int i = 0; i < Frames; ++i) Frame();
    std::printf("allocs_per_frame_screens %ld\n", (Bench::Allocations() - before) / Frames);
    FreshWorld();
    Services::Uninstall();
    services.reset();
    std::filesystem::remove_all(dir);
    return 0;
}
