// The cost of one physics step through the engine's layer against raw Bullet stepping the same
// bodies, joints and substeps, built in the same run; heap allocations per steady step.
//
// The synthetic scene: a floor, a pen holding a pile of 30 boxes and spheres inside a trigger
// zone, a few trigger gems, and the ragdoll, whose head is pulled up by a spring every step the
// way a balloon pulls it, so the puppet keeps moving. Timing starts once the pile has come to
// rest: the steady step of a level in play.
//
// Then every catalogue level: its own bodies, joints and triggers as they stand once it has
// started, with each character's head pulled up the same way, stepped by the engine's layer alone
// (no game frame around it) against a raw Bullet copy; the worst level's ratio is the figure.
//
// bench_physics_step [benchmark flags] [level names...]: the names ("L1 C7") limit the levels.
// Pin it to one core for steady figures: taskset -c 3 bench_physics_step ...
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "bench/support/LevelRun.h"
#include "bench/support/RawBulletWorld.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Assets.h"
#include "engine/core/DataDir.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/serial/Resources.h"

namespace {
using namespace Engine;
using PhysicsDetail::PhysicsWorld;

/// Steps until the pile has come to rest and the puppet hangs: the steady scene that is timed.
constexpr int kSettle = 1500;
const Vector3 kPullTarget{1.5f, 3.0f, -1.0f};

Rigidbody* gHead = nullptr;

void BuildScene() {
    World::Reset();
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
    // A pen keeps rolling spheres from leaving the floor.
    const std::pair<Vector3, Vector3> walls[] = {{{-4.0f, 1, 1.1f}, {0.2f, 2, 2.0f}},
                                                 {{0.4f, 1, 1.1f}, {0.2f, 2, 2.0f}},
                                                 {{-1.8f, 1, 0.0f}, {4.6f, 2, 0.2f}},
                                                 {{-1.8f, 1, 2.2f}, {4.6f, 2, 0.2f}}};
    for (const auto& [at, size] : walls) {
        GameObject* wall = GameObject::Create("Wall");
        wall->transform()->SetPosition(at);
        wall->AddComponent<BoxCollider>()->size = size;
    }
    for (int i = 0; i < 30; ++i) {
        GameObject* go = GameObject::Create("Prop");
        go->transform()->SetPosition({-3.0f + 0.7f * static_cast<float>(i % 5),
                                      0.5f + 0.8f * static_cast<float>(i / 5),
                                      1.0f + 0.1f * static_cast<float>(i % 3)});
        go->transform()->SetEulerAngles({0, 0, 7.0f * static_cast<float>(i)});
        if (i % 2)
            go->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        else
            go->AddComponent<SphereCollider>()->radius = 0.3f;
        RigidbodyDesc d;
        d.mass = 1.0f + 0.1f * static_cast<float>(i);
        go->AddComponent<Rigidbody>(d);
    }
    // Trigger volumes as a level has them: a wind zone over the whole pile and a few gems where
    // the puppet swings, so the step pays for its trigger bookkeeping.
    GameObject* wind = GameObject::Create("Wind");
    wind->transform()->SetPosition({-1.8f, 1.0f, 1.1f});
    BoxCollider* windBox = wind->AddComponent<BoxCollider>();
    windBox->size = {4.4f, 2.0f, 2.0f};
    windBox->isTrigger = true;
    const Vector3 gems[] = {{1.5f, 2.6f, -1.0f}, {1.0f, 2.0f, -1.0f}, {2.0f, 1.4f, -1.0f}};
    for (const Vector3& at : gems) {
        GameObject* gem = GameObject::Create("Gem");
        gem->transform()->SetPosition(at);
        SphereCollider* s = gem->AddComponent<SphereCollider>();
        s->radius = 0.4f;
        s->isTrigger = true;
    }
    std::string error;
    GameObject* t = Resources::Load("Prefabs/Ragdoll", error);
    if (!t) {
        std::fprintf(stderr, "physics_step: %s\n", error.c_str());
        std::exit(1);
    }
    GameObject* ragdoll = Object::Instantiate(t, {1.5f, 0.2f, -1.0f}, Quaternion::identity());
    gHead = nullptr;
    for (Rigidbody* rb : ragdoll->GetComponentsInChildren<Rigidbody>())
        if (rb->name() == "Head") gHead = rb;
    // Builds the Bullet side.
    World::RunFrame(Time::FixedTicks);
}

/// A spring on a character's head towards a point above it, in both worlds.
struct Pull {
    Rigidbody* head = nullptr;
    btRigidBody* copy = nullptr;
    Vector3 target;
};
std::vector<Pull> gPulls;

Vector3 PullForce(Vector3 target, Vector3 at, Vector3 velocity) {
    return (target - at) * 400.0f - velocity * 40.0f;
}

void OurStep() {
    for (const Pull& p : gPulls)
        p.head->AddForce(PullForce(p.target, p.head->worldCenterOfMass(), p.head->velocity()));
    PhysicsWorld::I().Step();
    PhysicsWorld::I().Report();
}

/// The raw copy of the engine's world as it stands, with the same pulls on its copies of the
/// heads in gPulls (whose `copy` it fills in).
struct RawWorld : Bench::RawBulletWorld {
    explicit RawWorld(btVector3 gravity) : RawBulletWorld(*PhysicsWorld::I().world(), gravity) {
        for (Pull& p : gPulls) p.copy = CopyAt(ToBt(p.head->worldCenterOfMass()));
        beforeStep = [] {
            for (const Pull& p : gPulls) {
                if (!p.copy) continue;
                const btVector3 at = p.copy->getCenterOfMassPosition();
                const btVector3 v = p.copy->getLinearVelocity();
                p.copy->applyCentralForce(
                    ToBt(PullForce(p.target, {at.x(), at.y(), at.z()}, {v.x(), v.y(), v.z()})));
                p.copy->activate(true);
            }
        };
    }
    static btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
};

std::unique_ptr<RawWorld> gRaw;

void BM_EngineStep(benchmark::State& state) {
    for (int i = 0; i < kSettle; ++i) OurStep();
    for (auto _ : state) OurStep();
}
void BM_RawBulletStep(benchmark::State& state) {
    for (int i = 0; i < kSettle; ++i) gRaw->Step();
    for (auto _ : state) gRaw->Step();
}

/// Mean seconds per step over `steps` steps.
template <class Fn>
double TimeSteps(Fn&& step, int steps) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / steps;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/// Both worlds stepped in turns of `steps` steps, so both see the same machine: the medians of
/// the rounds' seconds per step and of their ratios (a busy moment of the machine hits one round,
/// not the figure). An untimed turn of each warms the caches first, and the turns alternate which
/// world goes first, so neither always finds the caches as the other left them.
struct Interleaved {
    double ours = 0, raw = 0, ratio = 0;
};
Interleaved TimeInterleaved(int rounds, int steps) {
    auto rawStep = [] { gRaw->Step(); };
    TimeSteps(OurStep, steps);
    TimeSteps(rawStep, steps);
    std::vector<double> ours, raw, ratio;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            ours.push_back(TimeSteps(OurStep, steps));
            raw.push_back(TimeSteps(rawStep, steps));
        } else {
            raw.push_back(TimeSteps(rawStep, steps));
            ours.push_back(TimeSteps(OurStep, steps));
        }
        ratio.push_back(ours.back() / raw.back());
    }
    return {Median(ours), Median(raw), Median(ratio)};
}

/// The heads of every character in the world, each pulled to `rise` metres above where it is.
void PullHeads(float rise) {
    gPulls.clear();
    for (GameObject* go : World::SceneObjects()) {
        if (go->name != "Head" || !go->activeInHierarchy()) continue;
        if (Rigidbody* rb = go->GetComponent<Rigidbody>(); rb && !rb->isKinematic)
            gPulls.push_back({rb, nullptr, rb->worldCenterOfMass() + Vector3{0, rise, 0}});
    }
}

struct LevelFigure {
    std::string name;
    Interleaved time;
    int bodies = 0, joints = 0, heads = 0;
    int awakeOurs = 0, awakeRaw = 0;
    int manifoldsOurs = 0, manifoldsRaw = 0;
    double allocs = 0;  ///< per steady step (a fraction: one in many steps still shows)
};

/// Steps before the level's step is timed: the characters have dropped onto their start.
constexpr int kLevelSettle = 100;
constexpr int kLevelRounds = 41;
constexpr int kLevelRoundSteps = 50;

bool MeasureLevel(const std::string& name, LevelFigure& out, std::string& error) {
    Bench::LevelRun level;
    if (!level.Start(name, nullptr, error)) return false;
    // The level's objects came in during this frame; the next step builds their Bullet side.
    PhysicsWorld::I().Sync(false);
    if (!PhysicsWorld::I().world()) {
        error = "the level has no physics world";
        return false;
    }
    PullHeads(1.5f);
    gRaw = std::make_unique<RawWorld>(btVector3(0, Physics::gravity().y, 0));
    out.name = name;
    out.bodies = gRaw->DynamicBodies();
    out.joints = gRaw->Joints();
    out.heads = static_cast<int>(std::count_if(gPulls.begin(), gPulls.end(),
                                               [](const Pull& p) { return p.copy != nullptr; }));
    for (int i = 0; i < kLevelSettle; ++i) OurStep(), gRaw->Step();
    out.time = TimeInterleaved(kLevelRounds, kLevelRoundSteps);
    out.awakeOurs = Bench::RawBulletWorld::AwakeBodies(*PhysicsWorld::I().world());
    out.awakeRaw = gRaw->ActiveBodies();
    out.manifoldsOurs = PhysicsWorld::I().world()->getDispatcher()->getNumManifolds();
    out.manifoldsRaw = gRaw->world.getDispatcher()->getNumManifolds();
    const long before = Bench::Allocations();
    for (int i = 0; i < kLevelRoundSteps; ++i) OurStep();
    out.allocs = static_cast<double>(Bench::Allocations() - before) / kLevelRoundSteps;
    // The copy borrows the level's shapes: it goes before they do.
    gRaw.reset();
    gPulls.clear();
    return true;
}

void Synthetic(int& argc, char** argv) {
    BuildScene();
    gPulls = {{gHead, nullptr, kPullTarget}};
    gRaw = std::make_unique<RawWorld>(btVector3(0, -9.81f, 0));
    std::printf("bodies %d, joints %d, substeps %d\n", gRaw->DynamicBodies(), gRaw->Joints(),
                gRaw->substeps);

    benchmark::RegisterBenchmark("EngineStep", BM_EngineStep);
    benchmark::RegisterBenchmark("RawBulletStep", BM_RawBulletStep);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The ratio from interleaved rounds of the same length, on a fresh pair of worlds.
    gRaw.reset();
    BuildScene();
    gPulls = {{gHead, nullptr, kPullTarget}};
    gRaw = std::make_unique<RawWorld>(btVector3(0, -9.81f, 0));
    for (int i = 0; i < kSettle; ++i) OurStep(), gRaw->Step();
    const Interleaved t = TimeInterleaved(41, 120);
    // Both worlds should be in the same state for the ratio to mean anything.
    std::printf("awake bodies: engine %d, raw %d; contact manifolds: engine %d, raw %d\n",
                Bench::RawBulletWorld::AwakeBodies(*PhysicsWorld::I().world()),
                gRaw->ActiveBodies(), PhysicsWorld::I().world()->getDispatcher()->getNumManifolds(),
                gRaw->world.getDispatcher()->getNumManifolds());
    const long before = Bench::Allocations();
    const int steady = 500;
    for (int i = 0; i < steady; ++i) OurStep();
    const double allocs = static_cast<double>(Bench::Allocations() - before) / steady;
    std::printf("engine_step_us %.1f\nraw_bullet_step_us %.1f\n", t.ours * 1e6, t.raw * 1e6);
    std::printf("physics_overhead_ratio %.3f\n", t.ratio);
    std::printf("allocs_per_step %.2f\n", allocs);
    if (gRaw->missedSubsteps)
        std::printf("raw Bullet ran a different substep count %d times\n", gRaw->missedSubsteps);
    gRaw.reset();
    gPulls.clear();
    World::Reset();
}

}  // namespace

int main(int argc, char** argv) {
    Assets::SetRoot(UPFLOAT_SOURCE_ASSETS);
    std::string error;
    if (!Physics::LoadSettings(error)) {
        std::fprintf(stderr, "physics_step: %s\n", error.c_str());
        return 1;
    }
    Synthetic(argc, argv);

    // What is left of the command line after the benchmark's flags names the levels.
    std::vector<std::string> only(argv + 1, argv + argc);
    Log::SetQuiet(true);
    const std::string dir = (std::filesystem::temp_directory_path() /
                             ("upfloat-bench-physics-step-" + std::to_string(getpid())))
                                .string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (!DataDir::Set(dir, error)) {
        std::fprintf(stderr, "physics_step: %s\n", error.c_str());
        return 1;
    }
    const LevelFigure* worst = nullptr;
    std::vector<LevelFigure> figures;
    figures.reserve(64);
    double maxAllocs = 0;
    for (const std::string& path : Bench::CatalogueSolutions(UPFLOAT_SOURCE_ASSETS)) {
        const std::string name = std::filesystem::path(path).stem().string();
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
        LevelFigure f;
        if (!MeasureLevel(name, f, error)) {
            std::fprintf(stderr, "physics_step: %s: %s\n", name.c_str(), error.c_str());
            return 1;
        }
        std::printf(
            "%-4s bodies %3d joints %3d heads %d: engine_step_us %6.1f raw_bullet_step_us %6.1f "
            "physics_overhead_ratio %.3f (awake %d/%d, manifolds %d/%d, allocs_per_step %.2f)\n",
            f.name.c_str(), f.bodies, f.joints, f.heads, f.time.ours * 1e6, f.time.raw * 1e6,
            f.time.ratio, f.awakeOurs, f.awakeRaw, f.manifoldsOurs, f.manifoldsRaw, f.allocs);
        std::fflush(stdout);
        figures.push_back(f);
        maxAllocs = std::max(maxAllocs, f.allocs);
    }
    for (const LevelFigure& f : figures)
        if (!worst || f.time.ratio > worst->time.ratio) worst = &f;
    if (worst)
        std::printf("physics_overhead_ratio %.3f (worst level %s)\nallocs_per_step %.2f (max)\n",
                    worst->time.ratio, worst->name.c_str(), maxAllocs);
    std::filesystem::remove_all(dir);
    return 0;
}
