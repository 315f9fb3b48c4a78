// Each level's solution replayed headless from the level's start to its win, the way the game
// runs it: game seconds per wall second (realtime_factor) against raw Bullet stepping the same
// level's bodies, joints and substeps for as many steps (physics_bound_factor, the ceiling), and
// the heap allocations of the steady frames while balloons are alive. Frames that make, pop or
// destroy a balloon are left out, as are the frame after one is made (its body joins the physics
// world at the next step) and the frames of a finger on the screen (the aim of the next one).
//
// Run from anywhere: bench_level_replay. Each level is replayed five times and its fastest
// round kept, so a busy machine disturbs the figures less.
#include "bench/support/AllocCounter.h"
#include "bench/support/RawBulletWorld.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/DataDir.h"
#include "engine/core/KeepAlive.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Script.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/balloons/BalloonManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelChoice.h"
#include "services/local/LocalServices.h"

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
};

void FreshWorld() {
    World::Reset();
    SceneManager::Reset();
    KeepAlive::ResetAll();
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// rawSteps > 0 times the ceiling: that many steps of the plain Bullet copy, taken at the level's
// first step and stepped at once, while every shape it borrows from the game's world is alive (a
// level may destroy bodies later: a grenade's lid, a popped balloon). Its time is kept out of the
// game's own wall time.
bool Replay(const std::string& name, const std::string& scriptPath, long rawSteps, Round& out,
            std::string& error) {
    FreshWorld();
    // The same draws as `upfloat --headless --level` with its default seed: the game's, the
    // stand-ins' and the boot scene that leads to the game scene.
    Random::InitState(1);
    Random::Services().Seed(1u * 2654435761u + 0x5eedu);
    Services::ServicesConfig config;
    config.noAds = true;
    auto services = std::make_unique<Services::LocalServices>(config, "");
    Script script;
    if (!script.LoadFile(scriptPath, error)) return false;
    if (!LevelChoice::Request("Levels/" + name, error)) return false;
    bool started = false;
    LevelChoice::onLevelStarted = [&] {
        script.StartAt(Time::unscaledTicks);
        started = true;
    };
    if (!SceneManager::ReadBuildList(error) || !SceneManager::LoadSceneNow(0, error)) return false;
    for (int i = 0; i < 600 && !started; ++i) World::RunFrame(Time::FrameTicks);
    if (!started || !LevelChoice::fault().empty()) {
        error = "the level did not start " + LevelChoice::fault();
        return false;
    }
    // The ceiling: the level's bodies as they stand at its first step, in a plain Bullet world.
    bool rawTaken = false;
    double rawPause = 0;
    const long budget = static_cast<long>((script.lastActionSeconds() + 2.0) * 60.0 + 0.5);
    const double gameStart = Time::time;
    const int64_t stepTicks = Time::FixedTicks;
    const int64_t ticksStart = Time::unscaledTicks;
    const auto t0 = Clock::now();
    bool settled = false;  // no balloon was made or popped in the previous frame
    while (out.frames < budget && GameManager::I->currentGamePhase != GamePhase::End) {
        const size_t balloons = BalloonManager::I ? BalloonManager::I->aliveBalloons.size() : 0;
        const size_t objects = World::ObjectCount();
        const long before = Bench::Allocations();
        World::RunFrame(Time::FrameTicks);
        const long made = Bench::Allocations() - before;
        ++out.frames;
        if (rawSteps > 0 && !rawTaken && PhysicsDetail::PhysicsWorld::I().world()) {
            rawTaken = true;
            const auto p0 = Clock::now();
            Bench::RawBulletWorld raw(*PhysicsDetail::PhysicsWorld::I().world(),
                                      btVector3(0, Physics::gravity().y, 0));
            const auto r0 = Clock::now();
            for (long i = 0; i < rawSteps; ++i) raw.Step();
            out.rawWallSeconds = Seconds(r0);
            out.rawSteps = rawSteps;
            rawPause = Seconds(p0);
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
    out.wallSeconds = Seconds(t0) - rawPause;
    out.gameSeconds = Time::time - gameStart;
    out.won = GameManager::I->currentGamePhase == GamePhase::End;
    out.steps = (Time::unscaledTicks - ticksStart) / stepTicks;
    LevelChoice::onLevelStarted = nullptr;
    LevelChoice::Clear();
    FreshWorld();
    return true;
}

}  // namespace

int main() {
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
    std::vector<fs::path> solutions;
    for (const auto& e :
         fs::directory_iterator(fs::path(UPFLOAT_SOURCE_ASSETS) / "solutions" / "Levels")) {
        // The default control scheme's solutions; the other schemes' (`L1.select.json`,
        // `L3.drag-aim.json`) play the same levels.
        if (e.path().extension() == ".json" && e.path().stem().extension().empty())
            solutions.push_back(e.path());
    }
    std::sort(solutions.begin(), solutions.end());
    double totalGame = 0, totalWall = 0, totalRawWall = 0, totalRawGame = 0;
    long steadyFrames = 0, steadyAllocs = 0, maxAllocs = 0;
    double slowestRatio = 1e9;
    std::string slowest;
    int failures = 0;
    for (const fs::path& path : solutions) {
        const std::string name = path.stem().string();
        // Round 0 only learns how many steps the level takes to its win; the later rounds also
        // time the plain Bullet copy for as many steps.
        Round best;
        double bestRaw = 0;
        long rawSteps = 0;
        for (int round = 0; round < kRounds; ++round) {
            Round r;
            if (!Replay(name, path.string(), rawSteps, r, error)) {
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
            "realtime_ratio %.3f "
            "allocs_per_frame %.2f (max %ld over %ld steady frames with balloons)\n",
            name.c_str(), best.won ? "won" : "NOT WON", best.gameSeconds, x, y, x / y,
            best.steadyFrames ? static_cast<double>(best.steadyAllocs) / best.steadyFrames : 0.0,
            best.maxSteadyAllocs, best.steadyFrames);
        totalGame += best.gameSeconds;
        totalWall += best.wallSeconds;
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
    std::printf("realtime_ratio %.3f (slowest level %s)\n", slowestRatio, slowest.c_str());
    std::printf("allocs_per_frame %.2f (max %ld, over %ld steady frames with balloons alive)\n",
                steadyFrames ? static_cast<double>(steadyAllocs) / steadyFrames : 0.0, maxAllocs,
                steadyFrames);
    fs::remove_all(dir);
    return failures ? 1 : 0;
}
