#pragma once
// A plain Bullet world holding copies of the engine's bodies, shapes (shared with the engine's
// world) and joints, stepped with the same substeps: the ceiling a step through the engine's
// layer is measured against.
//
// `Mirror` brings the copy up to the engine's world as it stands: bodies, static objects and
// joints added and removed as there, and each body's pose, velocities, activation and the forces
// gathered for the coming step copied in. Mirrored before each of the engine's steps, the copy
// does the same work as the engine's world on the same bodies, joints and forces, and only its
// step needs to be timed. A shape is borrowed: the copy of an object must not be stepped once the
// engine has destroyed it, so mirror again before every step.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Bench {

struct RawBulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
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

    /// Brings the copy up to `from` as it stands: call it where the engine's world is about to
    /// step, its forces gathered (Bullet's pre-tick of the first substep), or between steps.
    void Mirror(btDiscreteDynamicsWorld& from);
    /// One 0.02 s step with Bullet's own substeps: forces and gravity act through all of them,
    /// as in the engine.
    void Step();
    int ActiveBodies() const { return AwakeBodies(world); }
    int DynamicBodies() const;
    int Joints() const { return static_cast<int>(joints_.size()); }
    /// Joints of the engine's world the copy could not make (another kind, a side not copied).
    int skippedJoints = 0;
    /// The dynamic copy whose centre of mass is at `at` (within 0.1 mm), or null.
    btRigidBody* CopyAt(const btVector3& at) const;
    /// Dynamic bodies of `w` that are awake.
    static int AwakeBodies(const btDiscreteDynamicsWorld& w);

private:
    struct Copy {
        std::unique_ptr<btCollisionObject> object;
        const btCollisionShape* shape = nullptr;  ///< the engine's, when copied
        int64_t owner = 0;                        ///< the component it stands for
        bool body = false;                        ///< a rigid body (dynamic or kinematic)
        bool dynamic = false;
        bool fresh = true;  ///< not mirrored yet
        uint64_t pass = 0;  ///< the last mirror that found it in the engine's world
    };
    struct JointCopy {
        std::unique_ptr<btTypedConstraint> constraint;
        const btRigidBody* a = nullptr;
        const btRigidBody* b = nullptr;
        btTransform frameA, frameB;
        uint64_t pass = 0;
    };
    btRigidBody* CopyOf(const btRigidBody* body) const;
    void Add(const btCollisionObject* o, Copy& c);
    void MirrorState(const btCollisionObject* o, Copy& c);
    std::unique_ptr<btTypedConstraint> CopyJoint(btTypedConstraint* c) const;

    std::unordered_map<const btCollisionObject*, Copy> copies_;
    std::unordered_map<const btTypedConstraint*, JointCopy> joints_;
    uint64_t pass_ = 0;
};

}  // namespace Bench
