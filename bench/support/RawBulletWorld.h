#pragma once
// A plain Bullet world holding copies of the engine's bodies, shapes (shared with the engine's
// world, which must outlive it) and joints, stepped with the same substeps: the ceiling a step
// through the engine's layer is measured against.
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Bench {

struct RawBulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    /// The copy of each dynamic body of the source world.
    std::map<const btCollisionObject*, btRigidBody*> copies;
    int substeps = 1;
    /// Runs before every step (a pull that stands in for the game's forces).
    std::function<void()> beforeStep;
    int missedSubsteps = 0;

    /// Copies `from` as it stands, with gravity `gravity`.
    explicit RawBulletWorld(btDiscreteDynamicsWorld& from,
                            btVector3 gravity = btVector3(0, -9.81f, 0));
    ~RawBulletWorld();
    RawBulletWorld(const RawBulletWorld&) = delete;
    RawBulletWorld& operator=(const RawBulletWorld&) = delete;

    /// One 0.02 s step with Bullet's own substeps: forces and gravity act through all of them,
    /// as in the engine.
    void Step();
    int ActiveBodies() const { return AwakeBodies(world); }
    /// The dynamic copy whose centre of mass is at `at` (within 0.1 mm), or null.
    btRigidBody* CopyAt(const btVector3& at) const;
    /// Dynamic bodies of `w` that are awake.
    static int AwakeBodies(const btDiscreteDynamicsWorld& w);
};

}  // namespace Bench
