// The cost of drawing: one frame of the showcase stage at 540x960 on SDL's offscreen driver
// (Mesa's software rasteriser on a machine without a GPU), simulation included, waited on with
// glFinish so the time is the frame's whole cost and not just its submission. Heap allocations
// of a steady frame are counted by a global operator new.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include <epoxy/gl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {
using namespace Engine;

void DrawFrame() {
    World::RunFrame(Time::FrameTicks);
    glFinish();
    Window::Swap();
}

void BM_ShowcaseFrame(benchmark::State& state) {
    for (int i = 0; i < 30; ++i) DrawFrame();  // shaders compiled, meshes uploaded, particles out
    for (auto _ : state) DrawFrame();
    state.counters["draw_calls"] = Renderer::stats().drawCalls;
}
BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMillisecond);

bool Open(std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Assets::SetRoot(UPFLOAT_SOURCE_ASSETS);
    WindowDesc desc;
    desc.width = 540;
    desc.height = 960;
    desc.hidden = true;
    return Window::Open(desc, error) && SceneManager::ReadBuildList(error) &&
           SceneManager::LoadSceneNow("showcase", error);
}
}  // namespace

int main(int argc, char** argv) {
    std::string error;
    if (!Open(error)) {
        std::fprintf(stderr, "render_frame: %s\n", error.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The figures a report quotes: the mean of 300 steady frames.
    for (int i = 0; i < 30; ++i) DrawFrame();
    const int frames = 300;
    const long allocatedBefore = Bench::Allocations();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) DrawFrame();
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    std::printf("frame_ms %.2f\ndraw_calls %d\nallocs_per_frame %ld\n", spent.count() / frames,
                Renderer::stats().drawCalls, (Bench::Allocations() - allocatedBefore) / frames);
    World::Reset();
    Window::Close();
    return 0;
}
