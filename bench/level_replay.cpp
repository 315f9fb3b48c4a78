// Each level's solution replayed headless from the level's start to its win, the way the game
// runs it: game seconds per wall second (realtime_factor) against raw Bullet stepping the same
// level's bodies, joints and substeps for as many steps (physics_bound_factor, the ceiling), and
// the heap allocations of the steady frames while balloons are alive; physics_share is the part
// of the game's frame time spent in its physics stages (the steps and the reports they send).
// Frames that make, pop or destroy a balloon are left out, as are the frame after one is made (its
// body joins the physics world at the next step) and the frames of a finger on the screen (the aim
// of the next one).
//
// Run from anywhere: bench_level_replay [level names...] (all levels without). Each level is
// replayed five times and its fastest round kept, so a busy machine disturbs the figures less.
#include "bench/support/AllocCounter.h"
#include "bench/support/LevelRun.h"
#include "bench/support/RawBulletWorld.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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
    double wallSeconds = 0;
    double rawWallSeconds = 0;  ///< raw Bullet stepping the level's bodies rawSteps steps
    long rawSteps = 0;
    long steps = 0;
    long steadyFrames = 0, steadyAllocs = 0, maxSteadyAllocs = 0;
    double physicsSeconds = 0;  ///< of the physics stages (the steps and their reports)
};

/// The physics stages' time within the game's frames, from hooks around them.
Clock::time_point gPhysicsStart;
double gPhysicsSeconds = 0;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// rawSteps > 0 times the ceiling: that many steps of the plain Bullet copy, taken at the level's
// first step and stepped at once, while every shape it borrows from the game's world is alive (a
// level may destroy bodies later: a grenade's lid, a popped balloon). The game's wall time is
// that of its frames alone.
bool Replay(const std::string& name, const std::string& scriptPath, long rawSteps, Round& out,
            std::string& error) {
    Script script;
    if (!script.LoadFile(scriptPath, error)) return false;
    Bench::LevelRun level;
    if (!level.Start(name, &script, error)) return false;
    // The ceiling: the level's bodies as they stand at its first step, in a plain Bullet world.
    bool rawTaken = false;
    const long budget = static_cast<long>((script.lastActionSeconds() + 2.0) * 60.0 + 0.5);
    const double gameStart = Time::time;
    const int64_t stepTicks = Time::FixedTicks;
    const int64_t ticksStart = Time::unscaledTicks;
    bool settled = false;  // no balloon was made or popped in the previous frame
    while (out.frames < budget && GameManager::I->currentGamePhase != GamePhase::End) {
        const size_t balloons = BalloonManager::I ? BalloonManager::I->aliveBalloons.size() : 0;
        const size_t objects = World::ObjectCount();
        const long before = Bench::Allocations();
        // Only the game's frame counts: this loop's own bookkeeping (object counts) stays out.
        const auto f0 = Clock::now();
        gPhysicsSeconds = 0;
        World::RunFrame(Time::FrameTicks);
        out.wallSeconds += Seconds(f0);
        out.physicsSeconds += gPhysicsSeconds;
        const long made = Bench::Allocations() - before;
        ++out.frames;
        if (rawSteps > 0 && !rawTaken && PhysicsDetail::PhysicsWorld::I().world()) {
            rawTaken = true;
            Bench::RawBulletWorld raw(*PhysicsDetail::PhysicsWorld::I().world(),
                                      btVector3(0, Physics::gravity().y, 0));
            const auto r0 = Clock::now();
            for (long i = 0; i < rawSteps; ++i) raw.Step();
            out.rawWallSeconds = Seconds(r0);
            out.rawSteps = rawSteps;
        }
        const size_t after = BalloonManager::I ? BalloonManager::I->aliveBalloons.size() : 0;
        const bool finger =
            Input::GetMouseButtonDown(0) || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0);
        const bool unchanged = after == balloons && World::ObjectCount() == objects;
        if (balloons > 0 && unchanged && settled && !finger) {
            ++out.steadyFrames;
            out.steadyAllocs += made;
            out.maxSteadyAllocs = std::max(out.maxSteadyAllocs, made);
        }
        settled = unchanged;
    }
    out.gameSeconds = Time::time - gameStart;
    out.won = GameManager::I->currentGamePhase == GamePhase::End;
    out.steps = (Time::unscaledTicks - ticksStart) / stepTicks;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    Assets::SetRoot(UPFLOAT_SOURCE_ASSETS);
    const std::string dir = (fs::temp_directory_path() / "upfloat-bench-replay").string();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    if (!DataDir::Set(dir, error) || !Physics::LoadSettings(error)) {
        std::fprintf(stderr, "level_replay: %s\n", error.c_str());
        return 1;
    }
    World::AddHook(
        Stage::PhysicsSimulate, [] { gPhysicsStart = Clock::now(); }, -1000000);
    World::AddHook(
        Stage::PhysicsReport, [] { gPhysicsSeconds += Seconds(gPhysicsStart); }, 1000000);
    const std::vector<std::string> solutions = Bench::CatalogueSolutions(UPFLOAT_SOURCE_ASSETS);
    double totalGame = 0, totalWall = 0, totalPhysics = 0, totalRawWall = 0, totalRawGame = 0;
    long steadyFrames = 0, steadyAllocs = 0, maxAllocs = 0;
    double slowestRatio = 1e9;
    std::string slowest;
    int failures = 0;
    for (const std::string& path : solutions) {
        const std::string name = fs::path(path).stem().string();
        if (argc > 1 && std::find(argv + 1, argv + argc, name) == argv + argc) continue;
        // Round 0 only learns how many steps the level takes to its win; the later rounds also
        // time the plain Bullet copy for as many steps.
        Round best;
        double bestRaw = 0;
        long rawSteps = 0;
        for (int round = 0; round < kRounds; ++round) {
            Round r;
            if (!Replay(name, path, rawSteps, r, error)) {
                std::fprintf(stderr, "level_replay: %s: %s\n", name.c_str(), error.c_str());
                return 1;
            }
            if (round == 0) rawSteps = std::max(1L, r.steps);
            if (r.rawSteps > 0 && (bestRaw == 0 || r.rawWallSeconds < bestRaw))
                bestRaw = r.rawWallSeconds;
            if (round == 0 || r.wallSeconds < best.wallSeconds) best = r;
        }
        best.rawWallSeconds = bestRaw;
        best.rawSteps = rawSteps;
        if (!best.won) ++failures;
        const double x = best.gameSeconds / best.wallSeconds;
        const double rawGame = static_cast<double>(best.rawSteps) * 0.02;
        const double y = rawGame / best.rawWallSeconds;
        std::printf(
            "%-4s %s in %.2f s of play: realtime_factor %.0f physics_bound_factor %.0f "
            "realtime_ratio %.3f physics_share %.2f "
            "allocs_per_frame %.2f (max %ld over %ld steady frames with balloons)\n",
            name.c_str(), best.won ? "won" : "NOT WON", best.gameSeconds, x, y, x / y,
            best.physicsSeconds / best.wallSeconds,
            best.steadyFrames ? static_cast<double>(best.steadyAllocs) / best.steadyFrames : 0.0,
            best.maxSteadyAllocs, best.steadyFrames);
        totalGame += best.gameSeconds;
        totalWall += best.wallSeconds;
        totalPhysics += best.physicsSeconds;
        totalRawGame += rawGame;
        totalRawWall += best.rawWallSeconds;
        steadyFrames += best.steadyFrames;
        steadyAllocs += best.steadyAllocs;
        maxAllocs = std::max(maxAllocs, best.maxSteadyAllocs);
        if (x / y < slowestRatio) {
            slowestRatio = x / y;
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
