// The cost of the frame loop: an empty frame, and a frame of 1000 objects with a trivial
// Update; heap allocations per steady-state frame are counted by a global operator new.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {
using namespace Engine;

struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += Time::deltaTime; }
};

void Populate(int count) {
    for (int i = 0; i < count; ++i) GameObject::Create("spinner")->AddComponent<Spinner>();
}

long AllocsPerFrame(int frames) {
    for (int i = 0; i < 10; ++i) World::RunFrame(Time::FrameTicks);  // reach steady state
    long before = Bench::Allocations();
    for (int i = 0; i < frames; ++i) World::RunFrame(Time::FrameTicks);
    return (Bench::Allocations() - before) / frames;
}

void BM_EmptyFrame(benchmark::State& state) {
    World::Reset();
    for (auto _ : state) World::RunFrame(Time::FrameTicks);
    state.counters["allocs_per_frame"] = static_cast<double>(AllocsPerFrame(600));
}
BENCHMARK(BM_EmptyFrame);

void BM_ThousandObjects(benchmark::State& state) {
    World::Reset();
    Populate(1000);
    for (auto _ : state) World::RunFrame(Time::FrameTicks);
    state.counters["allocs_per_frame"] = static_cast<double>(AllocsPerFrame(600));
}
BENCHMARK(BM_ThousandObjects);
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    World::Reset();
    long empty = AllocsPerFrame(600);
    Populate(1000);
    long full = AllocsPerFrame(600);
    std::printf("allocs_per_frame %ld\n", std::max(empty, full));
    std::printf("allocs_per_frame_empty %ld\nallocs_per_frame_1000_objects %ld\n", empty, full);
    World::Reset();
    return 0;
}
