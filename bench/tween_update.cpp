// The cost of updating tweens: 1 000 endless tweens of every kind the game runs (moves, local
// rotations, scales, fades by getter and setter, physics-step moves, shakes), advanced once per
// frame. Prints the heap allocations per steady-state frame and the cost per tween.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace {
using namespace Engine;

constexpr int kTweens = 1000;
// Of 1000 indices, 166 leave remainder 4 (4, 10, up to 994), the one case set to
// UpdateType::Fixed, so 834 tweens are counted. Moving that setting to cases 0 to 3, which have
// 167 each, would break this count.
constexpr int kFrameTweens = kTweens - kTweens / 6;  // one kind in six runs in physics steps
std::vector<float> values(kTweens);

// Resets the world first, so repeated calls replace the earlier tweens instead of adding to them.
void Populate() {
    World::Reset();
    for (int i = 0; i < kTweens; ++i) {
        Transform* t = GameObject::Create("tweened")->transform();
        // Durations run from 0.5 s to 1.499 s, so the loops end on different frames instead of all
        // turning over together.
        const float d = 0.5f + 0.001f * static_cast<float>(i);
        switch (i % 6) {
            case 0:
                DOLocalMove(t, {1, 2, 3}, d).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                DOLocalRotate(t, {0, 0, 540}, d, RotateMode::FastBeyond360)
                    .SetEase(Ease::OutElastic)
                    .SetLoops(-1);
                break;
            case 2:
                DOScale(t, 1.5f, d).SetEase(Ease::OutBounce).SetLoops(-1, LoopType::Yoyo);
                break;
            case 3:
                // The lambdas capture only the index, and each of these tweens reads and writes
                // its own element.
                Tweens::To([i] { return values[static_cast<size_t>(i)]; },
                           [i](float v) { values[static_cast<size_t>(i)] = v; }, 1, d)
                    .SetEase(Ease::InOutSine)
                    .SetLoops(-1, LoopType::Yoyo);
                break;
            case 4:
                DOLocalMoveY(t, -0.4f, d).SetUpdate(UpdateType::Fixed).SetLoops(-1, LoopType::Yoyo);
                break;
            case 5:
                DOShakeRotation(t, d, 10, 10, 90, true).SetLoops(-1);
                break;
        }
    }
}

long AllocsPerFrame(int frames) {
    for (int i = 0; i < 10; ++i) World::RunFrame(Time::FrameTicks);  // reach steady state
    long before = Bench::Allocations();
    for (int i = 0; i < frames; ++i) World::RunFrame(Time::FrameTicks);
    // Whole-number division: 599 allocations over 600 frames read as 0, 1200 as 2.
    return (Bench::Allocations() - before) / frames;
}

/// The frame's tween pass alone.
void BM_TweenPass(benchmark::State& state) {
    Populate();
    World::RunFrame(Time::FrameTicks);
    // The timed loop runs one stage and not whole frames, so the step is set by hand and every
    // pass advances by the same 1/60 s.
    Time::deltaTime = Time::unscaledDeltaTime = 1.0f / 60;
    for (auto _ : state) World::RunStage(Stage::FrameTweens);
    // An inverted rate is the run's time divided by the updates made: 1000 iterations are 834 000
    // updates, and 0.0834 s for them gives 1e-7 s, which is 100 ns.
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrameTweens,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenPass);

/// Whole frames with the tweens running (physics-step tweens included).
void BM_FrameWithTweens(benchmark::State& state) {
    Populate();
    for (auto _ : state) World::RunFrame(Time::FrameTicks);
    // Counted after the timed loop has ended, so these 610 extra frames stay out of the measured
    // time.
    state.counters["allocs_per_frame"] = static_cast<double>(AllocsPerFrame(600));
}
BENCHMARK(BM_FrameWithTweens);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Starts again from a fresh set of tweens, whichever benchmarks ran before.
    Populate();
    const long allocs = AllocsPerFrame(600);
    World::RunFrame(Time::FrameTicks);
    Time::deltaTime = Time::unscaledDeltaTime = 1.0f / 60;
    const int passes = 2000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) World::RunStage(Stage::FrameTweens);
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    std::printf("allocs_per_frame %ld\n", allocs);
    // 2000 passes over 834 tweens are 1 668 000 updates, so 166.8 ms in total prints as 100.0.
    std::printf("ns_per_tween %.1f\n", ns / passes / kFrameTweens);
    World::Reset();
    return 0;
}
