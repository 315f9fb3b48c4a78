#pragma once
// The physics area's own side of the solver: Bullet objects behind the components, the step,
// the pair reports. Included by the area's .cpp files only; nothing outside engine/physics sees
// Bullet.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace Engine::PhysicsDetail {

/// What a Bullet collision object stands for (its user pointer).
struct ObjectRecord {
    Rigidbody* body = nullptr;   ///< the body it moves with, or null for a static collider
    Collider* single = nullptr;  ///< the one collider of a collider's own object
    std::vector<Collider*>* solid = nullptr;  ///< the compound children of a body's object
    uint32_t layerBits = 0;                   ///< layers of its colliders
    uint32_t collideBits = 0;                 ///< layers those layers touch
    uint64_t movedInStep = 0;  ///< the last step it was placed anew for (by code, a rebuild)
};

struct ColliderState {
    bool registered = false;
    Rigidbody* body = nullptr;  ///< resolved owner
    bool attachedTrigger = false;
    std::unique_ptr<btCollisionShape> shape;
    /// Shape pose in its body's transform frame (body colliders) or in the world (own objects).
    btTransform local = btTransform::getIdentity();
    std::unique_ptr<btCollisionObject> own;  ///< static colliders and triggers on bodies
    ObjectRecord ownRecord;
    // what the Bullet side was built from
    ShapeKind builtKind = ShapeKind::Box;
    Vector3 builtCenter;
    Vector3 builtScale{1, 1, 1};
    float builtParams[4] = {0, 0, 0, 0};
    bool builtTrigger = false;
    int builtLayer = 0;
    float builtFriction = 0, builtBounciness = 0;
    uint64_t seenVersion = 0;
    bool dirty = true;
};

struct BodyState {
    bool registered = false;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    ObjectRecord record;
    std::vector<Collider*> solid;     ///< compound children order
    std::vector<Collider*> triggers;  ///< triggers riding on this body
    btTransform comOffset =
        btTransform::getIdentity();  ///< centre-of-mass frame in the transform frame
    btVector3 localInertia{1, 1, 1};
    int depth = 0;  ///< transform parents above it
    int order = 0;  ///< place among the registered bodies
    uint64_t seenVersion = 0;
    bool dirty = true;
    // applied settings
    float appliedMass = -1, appliedDrag = -1, appliedAngularDrag = -1;
    bool appliedKinematic = false;
    RigidbodyConstraints appliedConstraints = RigidbodyConstraints::None;
    CollisionDetectionMode appliedCcd = CollisionDetectionMode::Discrete;
    btVector3 appliedGravity{0, 0, 0};
    // gathered until the next step
    Vector3 force, torque, impulse, angularImpulse;
    bool hasVelocity = false, hasAngularVelocity = false;
    Vector3 velocity, angularVelocity;
    bool wakeRequest = false, sleepRequest = false;
};

struct JointState {
    bool registered = false;
    std::unique_ptr<btTypedConstraint> constraint;
    Rigidbody* a = nullptr;
    Rigidbody* b = nullptr;
    bool framesKnown = false;
    btTransform frameA;  ///< joint frame in A's transform frame
    btTransform frameB;  ///< joint frame in B's transform frame (or the world)
    Vector3 scaleA{1, 1, 1}, scaleB{1, 1, 1};  ///< lossy scales the frames were built for
    bool dirty = true;
};

class PhysicsWorld {
public:
    static PhysicsWorld& I();

    void Register(Rigidbody* rb);
    void Unregister(Rigidbody* rb);
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Joint* j);
    void Unregister(Joint* j);

    /// Brings Bullet up to date with the components: structure, settings, code moves, forces.
    void Sync(bool forStep);
    /// One physics step: sync, Bullet step, poses back to transforms.
    void Step();
    /// Trigger enters and exits, collision enters of the last step.
    void Report();
    void Reset();
    /// Caps angular speeds after every substep.
    void ClampSpins();
    /// Whether the narrow phase of a pair it has met before would only find what it found last
    /// time: two solid objects of which neither is moved by the solver nor was placed anew since.
    bool PairAtRest(const btCollisionObject* o0, const btCollisionObject* o1) const;

    btDiscreteDynamicsWorld* world() { return world_.get(); }
    const std::vector<Collider*>& colliders() const { return colliders_; }
    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    /// Colliders whose bounds touch the box, in registration order (queries).
    void CollidersInBox(const btVector3& mn, const btVector3& mx, std::vector<Collider*>& out);
    void CollidersOnRay(const btVector3& from, const btVector3& to, std::vector<Collider*>& out);

    // Pre-solver relative velocity of each pair's first point, kept while the pair has points.
    struct NewContact {
        InstanceId a, b;
        btVector3 relativeVelocity;  ///< of a minus b at the point
    };
    std::vector<NewContact> newContacts;

private:
    PhysicsWorld();
    void EnsureWorld();
    void RebuildStructure();
    /// Places anew the static colliders whose shape changed, as the full rebuild would, when
    /// nothing else did.
    void ReshapeStatics();
    void BuildShape(Collider* c);
    void BuildBody(Rigidbody* rb);
    void BuildOwnObject(Collider* c);
    void DropOwnObject(Collider* c);
    void DropBody(Rigidbody* rb);
    void DropJoint(Joint* j);
    void BuildJoint(Joint* j);
    void ApplySettings(Rigidbody* rb);
    void UpdateRecordBits(ObjectRecord& rec);
    void ReAdd(btCollisionObject* obj, bool isBody);
    void ForgetPairsOf(InstanceId id);
    /// Takes every object out of Bullet and puts it back in registration order into an empty
    /// broadphase, every body awake: what follows depends on the objects as they stand, not on
    /// the steps before (contact caches, the broadphase's tree, pair order, sleep timers).
    void BeginAfresh();
    /// Wakes the dynamic bodies around an object that appears, moves or goes: Bullet leaves a
    /// sleeping body resting on a support that was taken away.
    void WakeAround(const btCollisionObject* obj);

    struct Bullet;
    std::unique_ptr<Bullet> bt_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Rigidbody*> writeOrder_;
    std::vector<Collider*> colliders_;
    std::vector<Joint*> joints_;
    bool structureDirty_ = true;
    /// Only static colliders' shapes changed since the last sync (a tool button resized to
    /// the moving camera): the rest of the structure stands, and only they are placed anew.
    bool staticsReshaped_ = false;
    uint64_t seenHierarchy_ = 0;  ///< Transform::hierarchyVersion() at the last rebuild
    int64_t seenRestarts_ = 0;    ///< the clock's restarts already begun afresh from
    bool aabbsStale_ = false;
    uint64_t step_ = 1;  ///< the step that runs next (or now)
    int substep_ = 0;    ///< of the step running now
    std::vector<std::unique_ptr<btCollisionShape>> shapeGraveyard_;
    /// The dynamic bodies of the step running now and their spin caps, gathered by the step's
    /// sync: nothing changes them between the substeps.
    struct SpinCap {
        btRigidBody* body;
        float limit;
    };
    std::vector<SpinCap> spinCaps_;
    /// Registered bodies by their transform, for finding each collider's owner.
    std::vector<std::pair<const Transform*, Rigidbody*>> bodyByTransform_;

    struct Touch {
        InstanceId a, b;  ///< a < b
        Ref<Collider> ca, cb;
        bool trigger;
        float minDistance;
        int points;
        btVector3 point, normal;  ///< first point, normal towards a
        float separation;
    };
    std::vector<Touch> current_, touching_, entered_, exited_;

    /// One convex piece of a collision object where it is after the step.
    struct Piece {
        Collider* collider = nullptr;
        const btConvexShape* shape = nullptr;
        btTransform pose;
    };
    static bool IsTriggerObject(const btCollisionObject* o, const ObjectRecord* r);
    static void PiecesOf(const btCollisionObject* o, const ObjectRecord* r,
                         std::vector<Piece>& out);
    /// Touches of the pairs with a trigger, from the shapes' poses after the step.
    void AddTriggerTouches();
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> triggerPairs_;
    std::vector<Piece> pieces0_, pieces1_;
    Collision collisionScratch_;
};

btTransform ToBt(Vector3 p, Quaternion q);
inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

}  // namespace Engine::PhysicsDetail
