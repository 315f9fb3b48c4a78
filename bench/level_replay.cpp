// Each level's solution replayed headless from the level's start to its win, the way the game
// runs it: game seconds per wall second (realtime_factor) against raw Bullet stepping the same
// bodies, joints and forces (physics_bound_factor, the ceiling), and the heap allocations of the
// steady frames while balloons are alive; physics_share is the part of the game's frame time
// spent in its physics stages (the steps and the reports they send).
//
// The reference is mirrored from the game's world before each of its steps (bodies and joints
// added and removed as there, each body's pose, velocities, activation and gathered forces copied
// in), so it steps what the game steps, balloons and pulls included; only its step is timed.
// realtime_ratio is the copy's time per step over the game's frame time per step.
//
// Frames that make, pop or destroy a balloon are left out of the allocation count, as are the
// frame after one is made (its body joins the physics world at the next step) and the frames of a
// finger on the screen (the aim of the next one).
//
// Run from anywhere: bench_level_replay [--alloc-sites] [level names...] (all levels without).
// Each level is replayed five times. --alloc-sites prints the call stack of each allocation in a
// steady frame (pipe it through c++filt).
#include "bench/support/AllocCounter.h"
#include "bench/support/LevelRun.h"
#include "bench/support/RawBulletWorld.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Assets.h"
#include "engine/core/DataDir.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Script.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/balloons/BalloonManager.h"
#include "game/flow/GameManager.h"

namespace {
using namespace Engine;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

struct Round {
    bool won = false;
    long frames = 0;         ///< from the level's start to its win
    double gameSeconds = 0;  ///< scaled game time of those frames
    double wallSeconds = 0;  ///< of the game's frames, the mirror's work left out
    long steps = 0;
    double rawSeconds = 0;  ///< of the plain Bullet copy's steps alone
    long rawSteps = 0;
    double manifolds = 0, rawManifolds = 0;  ///< per step
    long steadyFrames = 0, steadyAllocs = 0, maxSteadyAllocs = 0;
    double physicsSeconds = 0;  ///< of the physics stages (the steps and their reports)
    double solverSeconds = 0;   ///< of the game's Bullet steps, from their first substep on
};

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

/// The reference: a plain Bullet world mirrored from the game's at the start of each of its
/// steps, where the game's forces for the step are gathered (Bullet's pre-tick of the first
/// substep), and stepped once the game's step is done. The mirroring and the copy's step run
/// inside the game's frame: their time and allocations are taken out of the game's figures.
struct Reference {
    btDiscreteDynamicsWorld* from = nullptr;  ///< the game's world it mirrors
    std::unique_ptr<Bench::RawBulletWorld> raw;
    bool stepBegun = false, mirrored = false;
    double seconds = 0;  ///< of the copy's steps
    long steps = 0;
    long manifolds = 0, rawManifolds = 0;  ///< summed over the steps: both do the same work
    double excluded = 0;  ///< of the mirror's work and the copy's steps, within the frames
    Clock::time_point solverStart;
    bool solverTimed = false;
    double solverSeconds = 0;  ///< of the game's Bullet steps from their first substep on
    long allocs = 0;           ///< made by that work
    std::string fault;
};
Reference* gReference = nullptr;

/// The physics stages' time within the game's frames, from hooks around them.
Clock::time_point gPhysicsStart;
double gPhysicsSeconds = 0;

void PreTick(btDynamicsWorld*, btScalar) {
    Reference* r = gReference;
    if (!r || !r->stepBegun || !r->raw) return;
    r->stepBegun = false;
    const auto t0 = Clock::now();
    const long a0 = Bench::Allocations();
    const bool tracing = Bench::TracingAllocations();
    Bench::TraceAllocations(false);
    r->raw->Mirror(*r->from);
    Bench::TraceAllocations(tracing);
    r->mirrored = true;
    r->allocs += Bench::Allocations() - a0;
    const double spent = Seconds(t0);
    r->excluded += spent;
    r->solverStart = Clock::now();
    r->solverTimed = true;
    gPhysicsSeconds -= spent;
}

void AfterGameStep() {
    Reference* r = gReference;
    if (!r) return;
    const auto t0 = Clock::now();
    const long a0 = Bench::Allocations();
    const bool tracing = Bench::TracingAllocations();
    Bench::TraceAllocations(false);
    btDiscreteDynamicsWorld* w = PhysicsDetail::PhysicsWorld::I().world();
    if (w && w != r->from) {
        // The game's world came (or came anew): copy it from its next step on.
        r->raw.reset();
        r->from = w;
        r->raw = std::make_unique<Bench::RawBulletWorld>(*w, btVector3(0, Physics::gravity().y, 0));
        w->setInternalTickCallback(&PreTick, w->getWorldUserInfo(), true);
    } else if (r->mirrored) {
        r->mirrored = false;
        const auto s0 = Clock::now();
        r->raw->Step();
        r->seconds += Seconds(s0);
        ++r->steps;
        r->manifolds += w->getDispatcher()->getNumManifolds();
        r->rawManifolds += r->raw->world.getDispatcher()->getNumManifolds();
    }
    Bench::TraceAllocations(tracing);
    r->allocs += Bench::Allocations() - a0;
    r->excluded += Seconds(t0);
}

bool Replay(const std::string& name, const std::string& scriptPath, Round& out,
            std::string& error) {
    Script script;
    if (!script.LoadFile(scriptPath, error)) return false;
    Bench::LevelRun level;
    if (!level.Start(name, &script, error)) return false;
    // Declared after the level: the copy borrows the game's shapes and goes first.
    Reference reference;
    gReference = &reference;
    const long budget = static_cast<long>((script.lastActionSeconds() + 2.0) * 60.0 + 0.5);
    const double gameStart = Time::time;
    const int64_t stepTicks = Time::FixedTicks;
    const int64_t ticksStart = Time::unscaledTicks;
    bool settled = false;  // no balloon was made or popped in the previous frame
    while (out.frames < budget && GameManager::I->currentGamePhase != GamePhase::End) {
        const size_t balloons = BalloonManager::I ? BalloonManager::I->aliveBalloons.size() : 0;
        const size_t objects = World::ObjectCount();
        const long before = Bench::Allocations();
        const double excludedBefore = reference.excluded;
        const long referenceAllocs = reference.allocs;
        // Only the game's frame counts: this loop's own bookkeeping (object counts) stays out.
        const auto f0 = Clock::now();
        gPhysicsSeconds = 0;
        Bench::ClearAllocationSites();
        World::RunFrame(Time::FrameTicks);
        const double excluded = reference.excluded - excludedBefore;
        out.wallSeconds += Seconds(f0) - excluded;
        out.physicsSeconds += gPhysicsSeconds;
        const long made = Bench::Allocations() - before - (reference.allocs - referenceAllocs);
        ++out.frames;
        const size_t after = BalloonManager::I ? BalloonManager::I->aliveBalloons.size() : 0;
        const bool finger =
            Input::GetMouseButtonDown(0) || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0);
        const bool unchanged = after == balloons && World::ObjectCount() == objects;
        if (balloons > 0 && unchanged && settled && !finger) {
            ++out.steadyFrames;
            out.steadyAllocs += made;
            out.maxSteadyAllocs = std::max(out.maxSteadyAllocs, made);
            if (made > 0 && Bench::TracingAllocations()) Bench::PrintAllocationSites();
        }
        settled = unchanged;
    }
    gReference = nullptr;
    out.gameSeconds = Time::time - gameStart;
    out.won = GameManager::I->currentGamePhase == GamePhase::End;
    out.steps = (Time::unscaledTicks - ticksStart) / stepTicks;
    out.rawSeconds = reference.seconds;
    out.rawSteps = reference.steps;
    out.solverSeconds = reference.solverSeconds;
    if (reference.steps > 0) {
        out.manifolds = static_cast<double>(reference.manifolds) / reference.steps;
        out.rawManifolds = static_cast<double>(reference.rawManifolds) / reference.steps;
    }
    if (reference.raw && reference.raw->skippedJoints)
        std::fprintf(stderr, "level_replay: %s: %d joints not copied\n", name.c_str(),
                     reference.raw->skippedJoints);
    return true;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    Assets::SetRoot(UPFLOAT_SOURCE_ASSETS);
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--alloc-sites")
            Bench::TraceAllocations(true);
        else if (arg.starts_with("--")) {
            std::fprintf(stderr, "level_replay: unknown option %s\n", arg.c_str());
            return 2;
        } else
            only.push_back(arg);
    }
    // Of this run's own: another run's game would hold its store's lock.
    const std::string dir =
        (fs::temp_directory_path() / ("upfloat-bench-replay-" + std::to_string(getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    if (!DataDir::Set(dir, error) || !Physics::LoadSettings(error)) {
        std::fprintf(stderr, "level_replay: %s\n", error.c_str());
        return 1;
    }
    World::AddHook(
        Stage::PhysicsSimulate,
        [] {
            gPhysicsStart = Clock::now();
            if (gReference) gReference->stepBegun = true;
        },
        -1000000);
    World::AddHook(
        Stage::PhysicsSimulate,
        [] {
            if (!gReference || !gReference->solverTimed) return;
            gReference->solverTimed = false;
            gReference->solverSeconds += Seconds(gReference->solverStart);
        },
        1000000);
    World::AddHook(
        Stage::PhysicsReport, [] { gPhysicsSeconds += Seconds(gPhysicsStart); }, 1000000);
    World::AddHook(Stage::PhysicsReport, AfterGameStep, 2000000);
    const std::vector<std::string> solutions = Bench::CatalogueSolutions(UPFLOAT_SOURCE_ASSETS);
    double totalGame = 0, totalWall = 0, totalPhysics = 0, totalRawWall = 0, totalRawGame = 0;
    long steadyFrames = 0, steadyAllocs = 0, maxAllocs = 0;
    double slowestRatio = 1e9;
    std::string slowest;
    int failures = 0;
    for (const std::string& path : solutions) {
        const std::string name = fs::path(path).stem().string();
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
        // Each round's game and copy ran side by side: the ratio is the median of the rounds';
        // the factors are each the fastest round's.
        Round best;
        double bestRaw = 0;
        long rawSteps = 0;
        std::vector<double> ratios;
        for (int round = 0; round < kRounds; ++round) {
            Round r;
            if (!Replay(name, path, r, error)) {
                std::fprintf(stderr, "level_replay: %s: %s\n", name.c_str(), error.c_str());
                return 1;
            }
            if (r.rawSteps > 0 && r.steps > 0)
                ratios.push_back((r.rawSeconds / static_cast<double>(r.rawSteps)) /
                                 (r.wallSeconds / static_cast<double>(r.steps)));
            if (r.rawSteps > 0 && (bestRaw == 0 || r.rawSeconds / static_cast<double>(r.rawSteps) <
                                                       bestRaw / static_cast<double>(rawSteps))) {
                bestRaw = r.rawSeconds;
                rawSteps = r.rawSteps;
            }
            if (round == 0 || r.wallSeconds < best.wallSeconds) best = r;
        }
        if (!best.won) ++failures;
        const double x = best.gameSeconds / best.wallSeconds;
        const double rawGame = static_cast<double>(rawSteps) * 0.02;
        const double y = bestRaw > 0 ? rawGame / bestRaw : 0;
        const double ratio = Median(ratios);
        std::printf(
            "%-4s %s in %.2f s of play: realtime_factor %.0f physics_bound_factor %.0f "
            "realtime_ratio %.3f physics_share %.2f "
            "allocs_per_frame %.2f (max %ld over %ld steady frames with balloons; manifolds per "
            "step %.1f/%.1f; its Bullet step and write-back %.2f of the frame, %.2f times the copy's)\n",
            name.c_str(), best.won ? "won" : "NOT WON", best.gameSeconds, x, y, ratio,
            best.physicsSeconds / best.wallSeconds,
            best.steadyFrames ? static_cast<double>(best.steadyAllocs) / best.steadyFrames : 0.0,
            best.maxSteadyAllocs, best.steadyFrames, best.manifolds, best.rawManifolds,
            best.solverSeconds / best.wallSeconds,
            best.rawSteps ? (best.solverSeconds / static_cast<double>(best.rawSteps)) /
                                (best.rawSeconds / static_cast<double>(best.rawSteps))
                          : 0.0);
        std::fflush(stdout);
        totalGame += best.gameSeconds;
        totalWall += best.wallSeconds;
        totalPhysics += best.physicsSeconds;
        totalRawGame += rawGame;
        totalRawWall += bestRaw;
        steadyFrames += best.steadyFrames;
        steadyAllocs += best.steadyAllocs;
        maxAllocs = std::max(maxAllocs, best.maxSteadyAllocs);
        if (ratio < slowestRatio) {
            slowestRatio = ratio;
            slowest = name;
        }
    }
    std::printf("realtime_factor %.0f\n", totalGame / totalWall);
    std::printf("physics_bound_factor %.0f\n", totalRawGame / totalRawWall);
    std::printf("physics_share %.2f (of the game's frame time, the steps and their reports)\n",
                totalPhysics / totalWall);
    std::printf("realtime_ratio %.3f (slowest level %s)\n", slowestRatio, slowest.c_str());
    std::printf("allocs_per_frame %.2f (max %ld, over %ld steady frames with balloons alive)\n",
                steadyFrames ? static_cast<double>(steadyAllocs) / steadyFrames : 0.0, maxAllocs,
                steadyFrames);
    fs::remove_all(dir);
    return failures ? 1 : 0;
}
