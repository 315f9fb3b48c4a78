// The cost of one physics step through the engine's layer against raw Bullet stepping the same
// bodies, joints and substeps, built in the same run; heap allocations per steady step.
//
// The scene: a floor, a pen holding a pile of 30 boxes and spheres inside a trigger zone, a few
// trigger gems, and the ragdoll, whose head is pulled up by a spring every step the way a balloon
// pulls it, so the puppet keeps moving.
// Timing starts once the pile has come to rest: the steady step of a level in play.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "bench/support/RawBulletWorld.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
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

Vector3 Pull(Vector3 at, Vector3 velocity) {
    return (kPullTarget - at) * 400.0f - velocity * 40.0f;
}

void OurStep() {
    gHead->AddForce(Pull(gHead->worldCenterOfMass(), gHead->velocity()));
    PhysicsWorld::I().Step();
    PhysicsWorld::I().Report();
}

/// The raw world with the same pull on its copy of the head.
struct RawWorld : Bench::RawBulletWorld {
    btRigidBody* head = nullptr;
    RawWorld(btDiscreteDynamicsWorld& from, const btRigidBody* headFrom) : RawBulletWorld(from) {
        if (headFrom) head = copies.at(headFrom);
        beforeStep = [this] {
            const btVector3 p = head->getCenterOfMassPosition(), v = head->getLinearVelocity();
            const Vector3 pull = Pull({p.x(), p.y(), p.z()}, {v.x(), v.y(), v.z()});
            head->applyCentralForce(btVector3(pull.x, pull.y, pull.z));
            head->activate(true);
        };
    }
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

}  // namespace

int main(int argc, char** argv) {
    Assets::SetRoot(UPFLOAT_SOURCE_ASSETS);
    std::string error;
    if (!Physics::LoadSettings(error)) {
        std::fprintf(stderr, "physics_step: %s\n", error.c_str());
        return 1;
    }
    BuildScene();
    const btRigidBody* headBody = nullptr;
    {
        auto& list = PhysicsWorld::I().world()->getCollisionObjectArray();
        const Vector3 hp = gHead->worldCenterOfMass();
        for (int i = 0; i < list.size(); ++i)
            if (const btRigidBody* rb = btRigidBody::upcast(list[i]))
                if ((rb->getCenterOfMassPosition() - btVector3(hp.x, hp.y, hp.z)).length() < 1e-4f)
                    headBody = rb;
    }
    gRaw = std::make_unique<RawWorld>(*PhysicsWorld::I().world(), headBody);
    size_t bodies = 0;
    for (auto& o : gRaw->objects) bodies += btRigidBody::upcast(o.get()) != nullptr;
    std::printf("bodies %zu, joints %zu, substeps %d\n", bodies, gRaw->joints.size(),
                gRaw->substeps);

    benchmark::RegisterBenchmark("EngineStep", BM_EngineStep);
    benchmark::RegisterBenchmark("RawBulletStep", BM_RawBulletStep);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // The ratio from interleaved rounds of the same length, so both see the same machine.
    gRaw.reset();
    BuildScene();
    gRaw = std::make_unique<RawWorld>(*PhysicsWorld::I().world(), nullptr);
    for (auto& o : gRaw->objects)
        if (btRigidBody* rb = btRigidBody::upcast(o.get()); rb && rb->getInvMass() > 0) {
            const Vector3 hp = gHead->worldCenterOfMass();
            if ((rb->getCenterOfMassPosition() - btVector3(hp.x, hp.y, hp.z)).length() < 1e-4f)
                gRaw->head = rb;
        }
    for (int i = 0; i < kSettle; ++i) OurStep(), gRaw->Step();
    double ours = 0, raw = 0;
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        double o = TimeSteps(OurStep, 250);
        double r = TimeSteps([] { gRaw->Step(); }, 250);
        ours += o;
        raw += r;
    }
    // Both worlds should be in the same state for the ratio to mean anything.
    std::printf("awake bodies: engine %d, raw %d; contact manifolds: engine %d, raw %d\n",
                Bench::RawBulletWorld::AwakeBodies(*PhysicsWorld::I().world()), gRaw->ActiveBodies(),
                PhysicsWorld::I().world()->getDispatcher()->getNumManifolds(),
                gRaw->world.getDispatcher()->getNumManifolds());
    const long before = Bench::Allocations();
    const int steady = 500;
    for (int i = 0; i < steady; ++i) OurStep();
    const long allocs = (Bench::Allocations() - before) / steady;
    std::printf("engine_step_us %.1f\nraw_bullet_step_us %.1f\n", ours / kRounds * 1e6,
                raw / kRounds * 1e6);
    std::printf("physics_overhead_ratio %.3f\n", ours / raw);
    std::printf("allocs_per_step %ld\n", allocs);
    if (gRaw->missedSubsteps)
        std::printf("raw Bullet ran a different substep count %d times\n", gRaw->missedSubsteps);
    gRaw.reset();
    World::Reset();
    return 0;
}
