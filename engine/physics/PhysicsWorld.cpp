/*
 * Keeps a Bullet world in step with the engine's bodies, colliders and joints, moves it on by
 * fixed steps and tells components about touches. Registering marks a thing dirty; Sync later
 * builds or updates its Bullet object, and Step runs Sync, the substeps and the write back of
 * poses to transforms. Report then compares the pairs touching now with those kept from before and
 * sends the enter and exit calls. Callbacks find their way back through user pointers: a Bullet
 * object leads to an ObjectRecord, a collider's shape to the Collider. Pose versions tell moves
 * made by code from poses written here. Bullet objects leave the world before they are freed, and
 * replaced shapes wait in a graveyard until nothing points at them.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSettings.h"

namespace Engine::PhysicsDetail {

// ---- conversions and small helpers ------------------------------------------------------------

btTransform ToBt(Vector3 p, Quaternion q) {
    // Components are copied straight across, since btQuaternion takes x, y, z, w in that order.
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(p));
}

namespace {

// Length of one physics step in seconds; with the default 4 substeps each lasts 0.005 s. Damping
// is worked out from it as well, so changing it changes how drag is converted.
constexpr float kStep = 0.02f;
/// A resting contact sits a hair either side of zero; a collision starts once the shapes are
/// this close and lasts while Bullet keeps any point of the pair.
constexpr float kCollisionEnterDistance = 0.001f;
// An upper bound for newContacts, not just a first size: ContactAdded stops noting velocities when
// the list is full, and Report then falls back on the bodies' current velocities.
constexpr size_t kNewContactCapacity = 1024;
// Starting room for the pair lists; they still grow when a step meets more pairs.
constexpr size_t kPairCapacity = 512;
constexpr size_t kPieceCapacity = 64;
constexpr float kSleepLinear = 0.1f;   ///< m/s
constexpr float kSleepAngular = 0.1f;  ///< rad/s

// Scale is left out because a Bullet transform holds only rotation and position; BuildShape puts
// the scale into the shapes instead.
btTransform TransformPose(const Transform* t) {
    return ToBt(t->position(), t->rotation());
}
// The origin is the collider's centre, not its object's position, because the Bullet shapes are
// built around their own origin.
btTransform ColliderPose(const Collider* c) {
    const Transform* t = c->transform();
    return ToBt(t->TransformPoint(c->center), t->rotation());
}

// Turns the child index of a contact into a collider. This works because BuildBody adds compound
// children in the order of `solid`. With one collider there is no compound, so the index is
// ignored; an index out of range gives null, which Report skips.
Collider* ColliderOf(const ObjectRecord* r, int index) {
    if (r->single) return r->single;
    if (!r->solid || r->solid->empty()) return nullptr;
    if (r->solid->size() == 1) return (*r->solid)[0];
    if (index < 0 || index >= static_cast<int>(r->solid->size())) return nullptr;
    return (*r->solid)[static_cast<size_t>(index)];
}

// Asked again between callbacks, since any component that has just been called may have destroyed
// the collider.
bool Usable(const Collider* c) {
    return c && !c->IsDestroyed();
}

/// The pair filter: our layer matrix, no static–static pairs, nothing within one body.
struct PairFilter final : btOverlapFilterCallback {
    // Objects without a record are refused. The bits are unions over a body's colliders, so a
    // compound passes when one of its layers may touch one of the other's, and ChildPairAllowed
    // then sorts out the children. Only the first object's rows are read, so the answer is the
    // same in both orders only while the matrix is symmetric.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        if (!o0 || !o1) return false;
        auto* r0 = static_cast<const ObjectRecord*>(o0->getUserPointer());
        auto* r1 = static_cast<const ObjectRecord*>(o1->getUserPointer());
        if (!r0 || !r1) return false;
        // A trigger without a body counts as static here, so it does not sense static colliders.
        if (!r0->body && !r1->body) return false;
        // Keeps a trigger riding on a body from pairing with the solid shapes of that same body.
        if (r0->body && r0->body == r1->body) return false;
        return (r0->collideBits & r1->layerBits) != 0;
    }
};

// The upcast gives null for plain collision objects, so static colliders and triggers count as not
// moving, as do kinematic bodies. A sleeping dynamic body still counts as moving.
bool Moves(const btCollisionObject* o) {
    return btRigidBody::upcast(o) && !o->isStaticOrKinematicObject();
}

/// A kinematic body is always awake, so Bullet tests it against the static colliders it rests
/// on every substep, finding the same points each time while neither is placed anew (the merge
/// tower's floor pieces sit in every level). Such a pair keeps the manifold it has.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    // A new pair has no algorithm yet and must be tested once before there is a manifold to keep.
    if (pair.m_algorithm && PhysicsWorld::I().PairAtRest(
                                static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject),
                                static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

/// Children of compounds are filtered one by one: a compound's layers may differ.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    // A shape without a collider, such as the placeholder sphere or a compound as a whole, is let
    // through, leaving the choice to the object filter or to the children.
    auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
    auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
    if (!c0 || !c1) return true;
    int l0 = c0->gameObject()->layer, l1 = c1->gameObject()->layer;
    if (l0 < 0 || l0 > 31 || l1 < 0 || l1 > 31) return false;
    // Row of one layer, bit of the other: for layers 3 and 5, row 3 shifted right by 5 brings the
    // wanted bit to the lowest place.
    return (S().collides[static_cast<size_t>(l0)] >> l1) & 1u;
}

// Velocity of the material point at world position p, spin included; Bullet wants the offset from
// the centre of mass. Objects that are not rigid bodies give zero.
btVector3 PointVelocity(const btCollisionObject* o, const btVector3& p) {
    const btRigidBody* rb = btRigidBody::upcast(o);
    if (!rb) return btVector3(0, 0, 0);
    return rb->getVelocityInLocalPoint(p - rb->getCenterOfMassPosition());
}

/// New contact points: materials combine by averaging, and the relative velocity is noted
/// before the solver touches it.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int) {
    // The wrappers hold the child shapes that met, not the whole compound, so each user pointer
    // names the exact collider. The placeholder sphere has none and keeps the materials Bullet
    // combined.
    auto* c0 = static_cast<const Collider*>(w0->getCollisionShape()->getUserPointer());
    auto* c1 = static_cast<const Collider*>(w1->getCollisionShape()->getUserPointer());
    if (!c0 || !c1) return false;
    // Frictions 0.6 and 0.2 give 0.4, where Bullet's own product would give 0.12.
    cp.m_combinedFriction = 0.5f * (c0->friction + c1->friction);
    cp.m_combinedRestitution = 0.5f * (c0->bounciness + c1->bounciness);
    // The first point of a pair keeps the velocities from before any solver has acted on the
    // pair: Bullet starts resolving a contact while the shapes are still a little apart.
    auto& list = PhysicsWorld::I().newContacts;
    // The lower id goes first, the same order Report gives its pairs, so the stored velocity means
    // a minus b on both sides. The objects must be swapped along with the ids or the sign would be
    // wrong.
    InstanceId a = c0->GetInstanceID(), b = c1->GetInstanceID();
    const btCollisionObject* o0 = w0->getCollisionObject();
    const btCollisionObject* o1 = w1->getCollisionObject();
    if (b < a) std::swap(a, b), std::swap(o0, o1);
    for (const auto& nc : list)
        if (nc.a == a && nc.b == b) return true;
    // The list is not allowed to grow in the middle of a step. The pair still collides with the
    // right materials; only its early velocity is not noted.
    if (list.size() < list.capacity()) {
        btVector3 p = cp.getPositionWorldOnB();
        list.push_back({a, b, PointVelocity(o0, p) - PointVelocity(o1, p)});
    }
    return true;
}

/// Bullet world with exactly the substeps we ask for: gravity and forces act over all of them,
/// kinematic velocities are taken over the whole step.
class SteppedWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // The third argument is ignored: the step is cut into equal parts, 0.02 s in 4 giving 0.005 s
    // each. Gravity is applied once and the forces are cleared after the last part, so they act
    // through the whole step. Kinematic velocity uses the full time: a body moved 0.1 m goes at 5
    // m/s, where a single substep's time would make it 20.
    int stepSimulation(btScalar timeStep, int maxSubSteps, btScalar) override {
        const int n = std::max(1, maxSubSteps);
        const btScalar sub = timeStep / static_cast<btScalar>(n);
        saveKinematicState(timeStep);
        applyGravity();
        for (int i = 0; i < n; ++i) internalSingleStepSimulation(sub);
        clearForces();
        return n;
    }
};

// Called by Bullet after each substep; the world's user info is the PhysicsWorld handed over in
// EnsureWorld.
void AfterSubstep(btDynamicsWorld* w, btScalar) {
    static_cast<PhysicsWorld*>(w->getWorldUserInfo())->ClampSpins();
}

// Used as a weight when BuildBody shares a body's mass among several colliders. A box with half
// extents of 0.5 gives 8 * 0.125 = 1; a capsule is a cylinder of length 2 * hh plus one full
// sphere, 4.18879 being 4/3 of pi. Other shapes count as 1.
float Volume(const Collider* c, const btCollisionShape* s) {
    (void)c;
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            return 8.0f * h.x() * h.y() * h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape*>(s)->getRadius();
            return 4.18879f * r * r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(s);
            float r = cap->getRadius(), hh = cap->getHalfHeight();
            return 3.14159265f * r * r * 2.0f * hh + 4.18879f * r * r * r;
        }
        default:
            return 1.0f;
    }
}

/// Per-step velocity factor of a drag in Bullet's damping form.
float Damping(float drag) {
    // Bullet multiplies velocity by (1 - damping) to the power of the elapsed seconds, so the
    // factor wanted for one step is raised to 50, the steps in a second. Drag 1 keeps 0.98 per
    // step; 0.98^50 is about 0.364, so the damping is about 0.636, and over 0.02 s Bullet gets
    // back to 0.98 whatever the substeps. Drag of 50 or more stops the body at once, and negative
    // drag counts as none.
    float keep = std::max(0.0f, 1.0f - std::max(0.0f, drag) * kStep);
    return std::clamp(1.0f - std::pow(keep, 1.0f / kStep), 0.0f, 1.0f);
}

/// Whether two convex shapes touch where they are now (distance 0 or less). Bullet's manifold
/// points were found before the last substep moved anything, and a point from the side a body
/// came in by stays negative after it has passed the middle, so triggers ask afresh.
bool TouchesNow(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                const btTransform& tb) {
    btVector3 amn, amx, bmn, bmx;
    a->getAabb(ta, amn, amx);
    b->getAabb(tb, bmn, bmx);
    // A cheap way out: shapes whose boxes are apart cannot touch, so the costlier tests are
    // skipped.
    if (!TestAabbAgainstAabb2(amn, amx, bmn, bmx)) return false;
    if (a->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
        b->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        // Spheres have an exact answer; comparing squares avoids a root, and surfaces that just
        // meet count as touching.
        const btScalar r = static_cast<const btSphereShape*>(a)->getRadius() +
                           static_cast<const btSphereShape*>(b)->getRadius();
        return (ta.getOrigin() - tb.getOrigin()).length2() <= r * r;
    }
    // The cores without their margins: apart by more than the margins means apart.
    btGjkEpaSolver2::sResults res;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    // The solver needs a direction to start from, and shapes with the same centre would give a
    // zero one.
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
    // Distance is true when the cores are apart. A sphere's margin is its radius, so a sphere of
    // radius 0.5 and a box with margin 0.04 touch while their cores are up to 0.54 apart.
    if (btGjkEpaSolver2::Distance(a, ta, b, tb, guess, res))
        return res.distance <= a->getMargin() + b->getMargin();
    return true;  // the cores overlap (or the pair is too degenerate to part)
}

// Calls fn on each live component, allowing for callbacks that change the object. The count taken
// at the start keeps newly added components from stretching the loop, the second check keeps the
// index in range when some are removed, and the loop ends once the object itself is destroyed.
template <class Fn>
void SendToObject(GameObject* go, Fn&& fn) {
    if (!go || go->IsDestroyed()) return;
    const size_t n = go->componentCount();
    for (size_t i = 0; i < n && i < go->componentCount(); ++i) {
        Component* c = go->componentAt(i);
        if (c && !c->IsDestroyed()) fn(c);
        if (go->IsDestroyed()) return;
    }
}

}  // namespace

// The parts the Bullet world points into. The order of members matters: the dispatcher takes the
// address of config, so config must be built before it and destroyed after it. The whole struct
// must outlive world_.
struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
};

// Built on first use, which also adds the stage hooks; the Bullet world itself waits for
// EnsureWorld.
PhysicsWorld& PhysicsWorld::I() {
    static PhysicsWorld w;
    return w;
}

PhysicsWorld::PhysicsWorld() {
    // Must happen before any contact: ContactAdded takes the capacity as its limit, so with none
    // reserved it would note nothing. Reset clears the list but keeps this room.
    newContacts.reserve(kNewContactCapacity);
    // The hooks look the object up through I(), so they must not run until this constructor has
    // returned.
    World::AddHook(Stage::PhysicsSimulate, [] { PhysicsWorld::I().Step(); });
    World::AddHook(Stage::PhysicsReport, [] { PhysicsWorld::I().Report(); });
    World::AddHook(Stage::Reset, [] { PhysicsWorld::I().Reset(); });
}

// Does nothing while a world exists. Sync calls it each time, so after a Reset the world comes
// back with the next sync.
void PhysicsWorld::EnsureWorld() {
    if (world_) return;
    bt_ = std::make_unique<Bullet>();
    world_ = std::make_unique<SteppedWorld>(&bt_->dispatcher, &bt_->broadphase, &bt_->solver,
                                            &bt_->config);
    // This callback replaces Bullet's own group and mask test, which is why objects are added with
    // -1 for both.
    world_->getPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->dispatcher.setNearCallback(&NearCallback);
    world_->setGravity(btVector3(0, 0, 0));  // every body carries its own
    // Bullet now refreshes the boxes of awake objects only. A static collider sleeps, so whoever
    // moves one has to update its box, as Sync does.
    world_->setForceUpdateAllAabbs(false);
    // Twice Bullet's default of 10: stiffer joints and stacks for more work in each substep.
    world_->getSolverInfo().m_numIterations = 20;
    // Also stores this as the world's user info, which AfterSubstep reads; false asks for the call
    // after a substep rather than before it.
    world_->setInternalTickCallback(&AfterSubstep, this, false);
    // This hook and the next are globals of Bullet, shared by all its worlds in the process.
    // ContactAdded runs only for objects carrying CF_CUSTOM_MATERIAL_CALLBACK.
    gContactAddedCallback = &ContactAdded;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    // Room for a busy level's pairs, so a step that meets more of them than any before (a gem
    // taken, a balloon's pairs) does not allocate.
    for (auto* list : {&current_, &touching_, &entered_, &exited_}) list->reserve(kPairCapacity);
    triggerPairs_.reserve(kPairCapacity);
    pieces0_.reserve(kPieceCapacity);
    pieces1_.reserve(kPieceCapacity);
}

// ---- registration -----------------------------------------------------------------------------

void PhysicsWorld::Register(Rigidbody* rb) {
    // Registering twice has no effect. Nothing is built here; the next Sync sees the dirty
    // structure and makes the Bullet body.
    BodyState& bs = *rb->state_;
    if (bs.registered) return;
    bs.registered = true;
    bs.dirty = true;
    bodies_.push_back(rb);
    structureDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
    BodyState& bs = *rb->state_;
    if (!bs.registered) return;
    bs.registered = false;
    std::erase(bodies_, rb);
    // Apart from Reset, only RebuildStructure refills this list, so the body has to leave it here
    // or its pointer would stay behind.
    std::erase(writeOrder_, rb);
    // Constraints refer to the Bullet bodies, so they go before DropBody frees this one. The
    // joints stay registered, and Sync tries them again each time until both ends are ready.
    for (Joint* j : joints_)
        if (j->state_->a == rb || j->state_->b == rb) DropJoint(j);
    for (Collider* c : colliders_) {
        if (c->state_->body != rb) continue;
        // Colliders re-resolve to another body or become static on the next sync.
        c->state_->body = nullptr;
        c->state_->dirty = true;
        // A trigger riding on this body has a record naming it, so its object cannot stay. For the
        // body's solid colliders this does nothing, as they have no object of their own.
        DropOwnObject(c);
    }
    DropBody(rb);
    structureDirty_ = true;
}

void PhysicsWorld::Register(Collider* c) {
    ColliderState& cs = *c->state_;
    if (cs.registered) return;
    cs.registered = true;
    cs.dirty = true;
    colliders_.push_back(c);
    structureDirty_ = true;
}

void PhysicsWorld::Unregister(Collider* c) {
    ColliderState& cs = *c->state_;
    if (!cs.registered) return;
    cs.registered = false;
    std::erase(colliders_, c);
    // The pair leaves the old list without a trace, so an unregistered collider causes no
    // OnTriggerExit on either side.
    ForgetPairsOf(c->GetInstanceID());
    DropOwnObject(c);
    if (cs.body) {
        BodyState& bs = *cs.body->state_;
        std::erase(bs.solid, c);
        std::erase(bs.triggers, c);
        bs.dirty = true;
        cs.body = nullptr;
    }
    // A compound may still point at the shape until its body is rebuilt on the next sync.
    if (cs.shape) shapeGraveyard_.push_back(std::move(cs.shape));
    structureDirty_ = true;
}

void PhysicsWorld::Register(Joint* j) {
    // Needs no structure rebuild: Sync builds each registered joint that has no constraint yet.
    JointState& js = *j->state_;
    if (js.registered) return;
    js.registered = true;
    js.dirty = true;
    joints_.push_back(j);
}

void PhysicsWorld::Unregister(Joint* j) {
    // The frames stay in the joint's state, so a joint registered again between the same two
    // bodies holds them where it first did, unless a Reset came between.
    JointState& js = *j->state_;
    if (!js.registered) return;
    js.registered = false;
    DropJoint(j);
    std::erase(joints_, j);
}

// Erasing keeps the rest in order, which Report needs, since it walks this list sorted by id pair.
void PhysicsWorld::ForgetPairsOf(InstanceId id) {
    std::erase_if(touching_, [id](const Touch& t) { return t.a == id || t.b == id; });
}

// ---- building ---------------------------------------------------------------------------------

namespace {
// Wakes the sleeping dynamic bodies whose boxes the test meets. Bodies already awake are left
// alone, and returning true keeps the search going.
struct WakeCallback final : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    bool process(const btBroadphaseProxy* p) override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        btRigidBody* rb = btRigidBody::upcast(o);
        if (rb && rb != self && !rb->isStaticOrKinematicObject() &&
            rb->getActivationState() == ISLAND_SLEEPING)
            rb->activate(true);
        return true;
    }
};
}  // namespace

// A sleeping body does not notice that its support has gone, so this must run before an object is
// removed or moved, while its old box can still be asked. The 0.05 m of slack also reaches bodies
// resting with a small gap.
void PhysicsWorld::WakeAround(const btCollisionObject* obj) {
    if (!world_ || !obj || !obj->getBroadphaseHandle()) return;
    btVector3 mn, mx;
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn, mx);
    const btVector3 slack(0.05f, 0.05f, 0.05f);
    WakeCallback cb;
    cb.self = obj;
    world_->getBroadphase()->aabbTest(mn - slack, mx + slack, cb);
}

// Order matters: wake the neighbours, take the object out of the world, then free it. Safe to call
// when there is no object.
void PhysicsWorld::DropOwnObject(Collider* c) {
    ColliderState& cs = *c->state_;
    if (!cs.own) return;
    if (world_) {
        WakeAround(cs.own.get());
        world_->removeCollisionObject(cs.own.get());
    }
    cs.own.reset();
}

// Joints on the body must already be dropped when this is called, because their constraints refer
// to it. The body is freed before the shapes it points at, and both collider lists are emptied.
void PhysicsWorld::DropBody(Rigidbody* rb) {
    BodyState& bs = *rb->state_;
    if (bs.rb && world_) {
        WakeAround(bs.rb.get());
        world_->removeRigidBody(bs.rb.get());
    }
    bs.rb.reset();
    bs.compound.reset();
    bs.placeholder.reset();
    bs.solid.clear();
    bs.triggers.clear();
}

// Only the constraint goes. The frames stay, so a rebuild joins the bodies at the same points
// instead of wherever they have drifted to.
void PhysicsWorld::DropJoint(Joint* j) {
    JointState& js = *j->state_;
    if (js.constraint && world_) world_->removeConstraint(js.constraint.get());
    js.constraint.reset();
    js.dirty = true;
}

// Makes the shape at its world scale and notes the values used, which Sync compares later to see
// whether it has to be made again. The shape stands on its own; putting it into a body or an
// object is left to the callers.
void PhysicsWorld::BuildShape(Collider* c) {
    ColliderState& cs = *c->state_;
    Vector3 scale = c->transform()->lossyScale();
    Collider::Scaled s = c->ScaledShape(scale);
    std::unique_ptr<btCollisionShape> shape;
    switch (c->kind()) {
        case ShapeKind::Box: {
            btVector3 h = ToBt(s.halfExtents);
            auto box = std::make_unique<btBoxShape>(h);
            btScalar smallest = std::min({h.x(), h.y(), h.z()});
            // A margin must fit inside the box: with a smallest half extent of 0.02 it becomes
            // 0.01 instead of 0.04. Setting it does not change the outer size of a Bullet box.
            box->setMargin(std::min<btScalar>(0.04f, smallest * 0.5f));
            shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere:
            shape = std::make_unique<btSphereShape>(s.radius);
            break;
        case ShapeKind::Capsule:
            // Axis 0 lies along x, 2 along z and any other value along y. Bullet wants the length
            // of the straight middle part, so a half height of 0.5 is passed as 1.0.
            if (s.axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(s.radius, 2.0f * s.halfHeight);
            else if (s.axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(s.radius, 2.0f * s.halfHeight);
            else
                shape = std::make_unique<btCapsuleShape>(s.radius, 2.0f * s.halfHeight);
            break;
    }
    shape->setUserPointer(c);
    // A compound or body may still point at the old shape, so it is kept until Sync has rebuilt
    // them and clears the graveyard.
    if (cs.shape) shapeGraveyard_.push_back(std::move(cs.shape));
    cs.shape = std::move(shape);
    cs.builtKind = c->kind();
    cs.builtCenter = c->center;
    cs.builtScale = scale;
    // Sync works out the same four values for its comparison; the two places must change together,
    // or each sync would see a change or miss one.
    cs.builtParams[0] = s.halfExtents.x + s.radius;
    cs.builtParams[1] = s.halfExtents.y + s.halfHeight;
    cs.builtParams[2] = s.halfExtents.z;
    cs.builtParams[3] = static_cast<float>(s.axis);
    cs.builtTrigger = c->isTrigger;
    cs.builtLayer = c->gameObject()->layer;
    cs.seenVersion = c->transform()->poseVersion();
    cs.dirty = false;
}

// Gathers the layers an object holds and the layers they may touch. Colliders on layers 3 and 5
// give layerBits 8 + 32 = 40 and the union of rows 3 and 5. A layer outside 0..31 adds nothing, so
// such a collider pairs with nothing. The bits are a copy, so a later change to the matrix shows
// only after this runs again.
void PhysicsWorld::UpdateRecordBits(ObjectRecord& rec) {
    rec.layerBits = 0;
    rec.collideBits = 0;
    auto add = [&rec](const Collider* c) {
        int l = c->gameObject()->layer;
        if (l < 0 || l > 31) return;
        rec.layerBits |= 1u << l;
        rec.collideBits |= S().collides[static_cast<size_t>(l)];
    };
    if (rec.single) add(rec.single);
    if (rec.solid)
        for (const Collider* c : *rec.solid) add(c);
}

void PhysicsWorld::ReAdd(btCollisionObject* obj, bool isBody) {
    // A fresh proxy makes the broadphase pair it again under the new layers.
    if (isBody) {
        auto* rb = static_cast<btRigidBody*>(obj);
        world_->removeRigidBody(rb);
        world_->addRigidBody(rb, -1, -1);
    } else {
        world_->removeCollisionObject(obj);
        world_->addCollisionObject(obj, -1, -1);
    }
}

// Makes the separate Bullet object of a static collider or a trigger; a body's solid colliders
// live in the body's shape instead. The shape must exist, and for a trigger on a body BuildBody
// must already have set cs.local.
void PhysicsWorld::BuildOwnObject(Collider* c) {
    ColliderState& cs = *c->state_;
    DropOwnObject(c);
    cs.own = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *cs.own;
    o.setCollisionShape(cs.shape.get());
    // Without this flag Bullet would not call ContactAdded for the object.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // The solver then pushes nothing, and IsTriggerObject later knows the object by this flag.
    if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    cs.ownRecord = ObjectRecord{};
    cs.ownRecord.single = c;
    cs.ownRecord.body = cs.body;
    if (cs.body) {
        // A trigger riding on a body follows it; it is placed before every step.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        BodyState& bs = *cs.body->state_;
        // A Bullet body sits at its centre of mass. Undoing comOffset gives the pose of the body's
        // object, and cs.local leads from there to the collider.
        btTransform bodyT = bs.rb ? bs.rb->getWorldTransform() * bs.comOffset.inverse()
                                  : TransformPose(cs.body->transform());
        o.setWorldTransform(bodyT * cs.local);
        o.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        cs.local = ColliderPose(c);
        o.setWorldTransform(cs.local);
        // A trigger stays awake so that Bullet goes on testing its pairs. A solid static collider
        // sleeps, which spares its box a refresh in each substep.
        o.forceActivationState(c->isTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
    o.setCollisionFlags(flags);
    o.setFriction(c->friction);
    o.setRestitution(c->bounciness);
    UpdateRecordBits(cs.ownRecord);
    // Points into the collider's state, so the record may be filled anew but must stay at this
    // address while the object lives.
    o.setUserPointer(&cs.ownRecord);
    world_->addCollisionObject(&o, -1, -1);
    // A collider that appears inside or beside sleeping bodies has to wake them, or they would
    // ignore it.
    WakeAround(&o);
}

// Builds the body's shape, centre of mass and inertia from bs.solid and bs.triggers, which must be
// current and have their shapes. An existing Bullet body is changed in place and so keeps its
// velocity; otherwise a new one is made. Mass, drag and the like are left to ApplySettings, which
// has to follow.
void PhysicsWorld::BuildBody(Rigidbody* rb) {
    BodyState& bs = *rb->state_;
    const btTransform T = TransformPose(rb->transform());
    const btTransform Tinv = T.inverse();
    for (Collider* c : bs.solid) c->state_->local = Tinv * ColliderPose(c);
    for (Collider* c : bs.triggers) c->state_->local = Tinv * ColliderPose(c);

    // Centre of mass and inertia (per kilogram) from the solid colliders, else from the triggers.
    const std::vector<Collider*>& massSet = bs.solid.empty() ? bs.triggers : bs.solid;
    // Stands in for a body without any colliders.
    btVector3 inertia(0.1f, 0.1f, 0.1f);
    btTransform com = btTransform::getIdentity();
    // With one collider the centre of mass is that collider's own pose, so its shape can serve the
    // body directly without a compound.
    if (massSet.size() == 1) {
        com = massSet[0]->state_->local;
        massSet[0]->state_->shape->calculateLocalInertia(1.0f, inertia);
    } else if (massSet.size() > 1) {
        // A throwaway compound used just to find the common centre of mass and principal axes. It
        // borrows the shapes and does not own them.
        btCompoundShape probe(false, static_cast<int>(massSet.size()));
        std::vector<btScalar> masses;
        float total = 0;
        for (Collider* c : massSet) {
            probe.addChildShape(c->state_->local, c->state_->shape.get());
            masses.push_back(Volume(c, c->state_->shape.get()));
            total += masses.back();
        }
        // Shares add up to 1, so the inertia comes out per kilogram: volumes 1 and 3 give 0.25 and
        // 0.75. If all volumes are zero, each collider gets an equal share.
        for (btScalar& m : masses)
            m = total > 0 ? m / total : 1.0f / static_cast<float>(massSet.size());
        probe.calculatePrincipalAxisTransform(masses.data(), com, inertia);
    }
    bs.comOffset = com;
    bs.localInertia = inertia;

    btCollisionShape* shape = nullptr;
    // The Bullet body points at the old compound until setCollisionShape below, so it is held here
    // until the function ends.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(bs.compound);
    // Bullet needs some shape even for a body with no solid collider. This tiny sphere gets
    // CF_NO_CONTACT_RESPONSE below, so it pushes nothing.
    if (bs.solid.empty()) {
        if (!bs.placeholder) bs.placeholder = std::make_unique<btSphereShape>(0.01f);
        shape = bs.placeholder.get();
    } else if (bs.solid.size() == 1) {
        shape = bs.solid[0]->state_->shape.get();
    } else {
        // Children are placed relative to the centre of mass, because that is where Bullet puts a
        // body's origin. They must go in in the order of bs.solid: ColliderOf and PiecesOf match
        // them by index.
        bs.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(bs.solid.size()));
        const btTransform comInv = com.inverse();
        for (Collider* c : bs.solid)
            bs.compound->addChildShape(comInv * c->state_->local, c->state_->shape.get());
        shape = bs.compound.get();
    }

    bs.record.body = rb;
    bs.record.single = nullptr;
    bs.record.solid = &bs.solid;
    const uint32_t oldLayers = bs.record.layerBits, oldCollide = bs.record.collideBits;
    UpdateRecordBits(bs.record);

    const btTransform worldT = T * com;
    // Bullet takes a mass of 0 to mean a body that cannot move, so a dynamic body keeps at least a
    // tiny one.
    const float mass = std::max(rb->mass, 1e-6f);
    if (!bs.rb) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia * mass);
        info.m_startWorldTransform = worldT;
        bs.rb = std::make_unique<btRigidBody>(info);
        // Without this flag addRigidBody would overwrite the body's gravity with the world's,
        // which is zero here.
        bs.rb->setFlags(bs.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        bs.rb->setGravity(btVector3(0, 0, 0));
        // Bullet's defaults (0.8 m/s, 1 rad/s) put a slowly sliding or creeping body to sleep
        // after 2 s; these keep it moving until it really rests.
        bs.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
        bs.rb->setUserPointer(&bs.record);
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (bs.solid.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        bs.rb->setCollisionFlags(flags);
        // No real mass is negative, so this makes ApplySettings write the mass. It also tells it
        // that this is a first time and not a switch, which lets the starting velocity below
        // survive on a dynamic body.
        bs.appliedMass = -1;
        bs.appliedKinematic = false;
        bs.appliedDrag = bs.appliedAngularDrag = -1;
        bs.appliedConstraints = RigidbodyConstraints::None;
        bs.appliedCcd = CollisionDetectionMode::Discrete;
        bs.appliedGravity = btVector3(0, 0, 0);
        world_->addRigidBody(bs.rb.get(), -1, -1);
        // Velocity held in the state while there was no Bullet body is handed over once.
        if (bs.hasVelocity) bs.rb->setLinearVelocity(ToBt(bs.velocity));
        if (bs.hasAngularVelocity) bs.rb->setAngularVelocity(ToBt(bs.angularVelocity));
        bs.hasVelocity = bs.hasAngularVelocity = false;
    } else {
        btRigidBody& body = *bs.rb;
        // The cached pairs hold algorithms and contact points made for the old shape. They must go
        // before the swap, as a body may change from a single shape to a compound.
        world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
            body.getBroadphaseHandle(), world_->getDispatcher());
        body.setCollisionShape(shape);
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (bs.solid.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body.setCollisionFlags(flags);
        body.setWorldTransform(worldT);
        // Both poses are set, so the new centre of mass is not read as movement.
        body.setInterpolationWorldTransform(worldT);
        bs.appliedMass = -1;  // inertia changed: re-apply mass properties
        // The broadphase pairs objects when their boxes meet, so changed layers need a fresh
        // proxy; otherwise a new box is enough.
        if (oldLayers != bs.record.layerBits || oldCollide != bs.record.collideBits)
            ReAdd(&body, true);
        else
            world_->updateSingleAabb(&body);
    }
    if (!bs.solid.empty()) {
        // The first collider stands for the whole body here, while ContactAdded sets the values
        // for each contact from the two colliders that met.
        bs.rb->setFriction(bs.solid[0]->friction);
        bs.rb->setRestitution(bs.solid[0]->bounciness);
    }
    bs.seenVersion = rb->transform()->poseVersion();
    // Marks the body as moved, so PairAtRest does not keep manifolds found with the old shape.
    bs.record.movedInStep = step_;
    bs.dirty = false;
    // Joints hold frames relative to the centre of mass: rebuild the ones on this body.
    for (Joint* j : joints_)
        if (j->state_->a == rb || j->state_->b == rb) DropJoint(j);
}

// Compares each setting with the value last applied and writes only what differs, so calling it in
// every sync is cheap and leaves Bullet's state alone. The Bullet body must exist.
void PhysicsWorld::ApplySettings(Rigidbody* rb) {
    BodyState& bs = *rb->state_;
    btRigidBody& body = *bs.rb;
    const bool kin = rb->isKinematic;
    const float mass = std::max(rb->mass, 1e-6f);
    if (kin != bs.appliedKinematic || mass != bs.appliedMass) {
        // True when a body already set up changes between kinematic and dynamic. The -1 left by
        // BuildBody makes it false, so a rebuild does not wipe the velocity of a dynamic body.
        const bool switched = kin != bs.appliedKinematic && bs.appliedMass >= 0;
        if (kin) {
            body.setMassProps(0, btVector3(0, 0, 0));
            // The world inverse inertia is cached: a stale one lets joints on this body turn it
            // in the solver, which makes them soft.
            body.updateInertiaTensor();
            // setMassProps with zero mass marks the body static, so that flag is taken off again;
            // Bullet would otherwise not treat it as a moving kinematic body.
            body.setCollisionFlags(
                (body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            // Bullet takes a kinematic body's velocity from the difference between these two
            // poses, so they start out equal.
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() &
                                   ~btCollisionObject::CF_KINEMATIC_OBJECT);
            // The stored inertia is for one kilogram, so it grows with the mass: 0.1 per kilogram
            // becomes 0.5 at 5 kg.
            body.setMassProps(mass, bs.localInertia * mass);
            body.updateInertiaTensor();
            if (switched) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                // The kinematic state DISABLE_DEACTIVATION does not give way to an ordinary state
                // change, so it has to be forced before the body can fall asleep again.
                body.forceActivationState(ACTIVE_TAG);
                body.activate(true);
            }
        }
        bs.appliedKinematic = kin;
        bs.appliedMass = mass;
        // Its last points were found before the solver last moved it.
        bs.record.movedInStep = step_;
    }
    if (rb->drag != bs.appliedDrag || rb->angularDrag != bs.appliedAngularDrag) {
        body.setDamping(Damping(rb->drag), Damping(rb->angularDrag));
        bs.appliedDrag = rb->drag;
        bs.appliedAngularDrag = rb->angularDrag;
    }
    if (rb->constraints != bs.appliedConstraints) {
        // Each axis gets factor 0 when frozen, else 1. FreezePosition is 14 = 2 + 4 + 8, so all
        // three single flags are found in it.
        auto keep = [rb](RigidbodyConstraints f) {
            return HasFlag(rb->constraints, f) ? 0.0f : 1.0f;
        };
        body.setLinearFactor(btVector3(keep(RigidbodyConstraints::FreezePositionX),
                                       keep(RigidbodyConstraints::FreezePositionY),
                                       keep(RigidbodyConstraints::FreezePositionZ)));
        body.setAngularFactor(btVector3(keep(RigidbodyConstraints::FreezeRotationX),
                                        keep(RigidbodyConstraints::FreezeRotationY),
                                        keep(RigidbodyConstraints::FreezeRotationZ)));
        bs.appliedConstraints = rb->constraints;
    }
    if (rb->collisionDetectionMode != bs.appliedCcd) {
        if (rb->collisionDetectionMode == CollisionDetectionMode::Discrete) {
            body.setCcdMotionThreshold(0);
            body.setCcdSweptSphereRadius(0);
        } else {
            // Sizes the sweep by the thinnest half extent of the shape's box: with 0.1 Bullet
            // starts sweeping once a substep moves the body more than 0.05 m, using a sphere of
            // radius 0.08. The three modes other than Discrete are treated alike.
            btVector3 mn, mx;
            body.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 h = (mx - mn) * 0.5f;
            btScalar r = std::max<btScalar>(0.001f, std::min({h.x(), h.y(), h.z()}));
            body.setCcdMotionThreshold(r * 0.5f);
            body.setCcdSweptSphereRadius(r * 0.8f);
        }
        bs.appliedCcd = rb->collisionDetectionMode;
    }
    // Bullet's world gravity reaches only awake bodies and its opt-out is read once: every body
    // carries its own vector, rewritten whenever it should change, asleep or not.
    const btVector3 g = (rb->useGravity && !kin) ? ToBt(S().gravity) : btVector3(0, 0, 0);
    if (g != bs.appliedGravity) {
        body.setGravity(g);
        bs.appliedGravity = g;
        // A sleeping body would not react to the new gravity, so it is woken; for example, one
        // that has just had useGravity turned on starts to fall.
        if (!kin) body.activate(true);
    }
}

void PhysicsWorld::ReshapeStatics() {
    // What the full rebuild does to them, in the same order: all taken out with their shapes
    // made anew, then all put back.
    for (Collider* c : colliders_) {
        ColliderState& cs = *c->state_;
        if (!cs.dirty) continue;
        DropOwnObject(c);
        BuildShape(c);
        // BuildShape has just cleared the flag; it is set again so that the second loop knows
        // which objects to put back.
        cs.dirty = true;
    }
    for (Collider* c : colliders_) {
        ColliderState& cs = *c->state_;
        if (!cs.dirty) continue;
        cs.dirty = false;
        BuildOwnObject(c);
    }
}

void PhysicsWorld::RebuildStructure() {
    // Owners: the nearest registered body on the collider's object or an ancestor, the body
    // being its object's first. A sorted table of the bodies' transforms answers each ancestor
    // without a search through its components.
    bodyByTransform_.clear();
    // When an object has several bodies, just the first can own colliders, which also keeps the
    // table to one entry per transform.
    for (Rigidbody* rb : bodies_)
        if (rb->gameObject()->GetComponent<Rigidbody>() == rb)
            bodyByTransform_.push_back({rb->transform(), rb});
    std::sort(bodyByTransform_.begin(), bodyByTransform_.end());
    auto bodyOn = [this](const Transform* t) -> Rigidbody* {
        // Null sorts before any body, so the search lands on the entry for t if there is one; the
        // check after it rules out a neighbouring transform.
        auto it = std::lower_bound(bodyByTransform_.begin(), bodyByTransform_.end(),
                                   std::pair<const Transform*, Rigidbody*>{t, nullptr});
        return it != bodyByTransform_.end() && it->first == t ? it->second : nullptr;
    };
    for (Collider* c : colliders_) {
        ColliderState& cs = *c->state_;
        Rigidbody* owner = nullptr;
        // Starts at the collider's own object, so a body there wins over one on a parent, and the
        // walk ends at the first found.
        for (Transform* t = c->transform(); t; t = t->parent())
            if ((owner = bodyOn(t))) break;
        const bool attachedTrigger = owner && c->isTrigger;
        // Catches a missing or outdated shape, a new owner or a changed trigger role. The last
        // part asks whether having an own object differs from needing one: a collider needs it
        // when it has no body or is a trigger on one.
        if (!cs.shape || cs.dirty || owner != cs.body || attachedTrigger != cs.attachedTrigger ||
            !cs.own != !(!owner || attachedTrigger)) {
            // Both the body losing the collider and the one gaining it need a new mass and shape.
            if (cs.body) cs.body->state_->dirty = true;
            if (owner) owner->state_->dirty = true;
            DropOwnObject(c);
            cs.body = owner;
            cs.attachedTrigger = attachedTrigger;
            // A collider that only changes owner keeps its shape, since size does not depend on
            // the body.
            if (!cs.shape || cs.dirty) BuildShape(c);
            cs.dirty = true;  // own object (re)built below
        }
    }
    for (Rigidbody* rb : bodies_) {
        BodyState& bs = *rb->state_;
        // Bodies nobody marked keep their Bullet state, contacts and joints untouched.
        if (!bs.dirty && bs.rb) continue;
        bs.solid.clear();
        bs.triggers.clear();
        for (Collider* c : colliders_) {
            if (c->state_->body != rb) continue;
            (c->isTrigger ? bs.triggers : bs.solid).push_back(c);
        }
        BuildBody(rb);
        ApplySettings(rb);
    }
    for (Collider* c : colliders_) {
        ColliderState& cs = *c->state_;
        if (!cs.dirty) continue;
        cs.dirty = false;
        // Comes after the bodies, because a trigger on a body is placed from that body's pose and
        // from the cs.local that BuildBody works out.
        if (!cs.body || cs.attachedTrigger) BuildOwnObject(c);
    }
    // Poses go back to transforms parents first, so a child body's world pose is not moved
    // again by its parent's.
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyState& bs = *bodies_[i]->state_;
        int d = 0;
        for (Transform* t = bodies_[i]->transform()->parent(); t; t = t->parent()) ++d;
        bs.depth = d;
        bs.order = static_cast<int>(i);
    }
    // Registration order among equals, without the buffer a stable sort allocates: a rebuild can
    // come in any frame (a balloon's body joins the world).
    writeOrder_.assign(bodies_.begin(), bodies_.end());
    std::sort(writeOrder_.begin(), writeOrder_.end(), [](const Rigidbody* a, const Rigidbody* b) {
        const BodyState &x = *a->state_, &y = *b->state_;
        return x.depth != y.depth ? x.depth < y.depth : x.order < y.order;
    });
    structureDirty_ = false;
    seenHierarchy_ = Transform::hierarchyVersion();
}

namespace {
/// A rescaled body carries its anchor at the same point of its own unscaled space: the frames'
/// origins follow the new scale, so a ragdoll grown or shrunk as a whole still holds together.
/// The rescale rebuilds the bodies, and with them their joints, which land here.
void RescaleJointFrames(Joint* j, JointState& js) {
    const Vector3 sa = j->transform()->lossyScale();
    const Vector3 sb = js.b ? js.b->transform()->lossyScale() : Vector3::one();
    // The scales are those the frames were last fitted to, so an unchanged joint leaves here. With
    // no connected body the other side is a fixed point in the world and does not scale.
    if (sa == js.scaleA && sb == js.scaleB) return;
    js.frameA.setOrigin(ToBt(Vector3::Scale(j->anchor, sa)));
    if (js.b) {
        const Vector3 o = FromBt(js.frameB.getOrigin());
        // A connected body going from scale 2 to 3 moves an anchor at 1.0 to 1.0 * 3 / 2 = 1.5.
        auto ratio = [](float now, float was, float v) {
            // A side that was scaled to nothing has lost where its anchor sat: keep the origin.
            return std::fabs(was) > 1e-6f ? v * now / was : v;
        };
        js.frameB.setOrigin(ToBt({ratio(sb.x, js.scaleB.x, o.x), ratio(sb.y, js.scaleB.y, o.y),
                                  ratio(sb.z, js.scaleB.z, o.z)}));
    }
    js.scaleA = sa;
    js.scaleB = sb;
}
}  // namespace

void PhysicsWorld::BuildJoint(Joint* j) {
    JointState& js = *j->state_;
    Rigidbody* a = j->GetComponent<Rigidbody>();
    Rigidbody* b = j->connectedBody.Get();
    // Leaves the joint without a constraint until its bodies are built; Sync tries again each
    // time. A connected body that is named but not ready also means waiting, not a link to the
    // world.
    if (!a || !a->state_->registered || !a->state_->rb) return;
    if (b && (!b->state_->registered || !b->state_->rb)) return;
    if (b == a) return;
    // Frames are taken once for a pair of bodies and then kept, so a rebuild does not take the sag
    // or stretch of the moment as the new rest position.
    if (!js.framesKnown || js.a != a || js.b != b) {
        // The connected side is fixed where it sits now.
        Vector3 ax = j->axis.normalized();
        // An axis of zero length has no direction, so x is used.
        if (ax.sqrMagnitude() < 0.5f) ax = Vector3::right();
        Vector3 second = Vector3::up();
        if (auto* cj = dynamic_cast<CharacterJoint*>(j)) second = cj->swingAxis;
        btVector3 x = ToBt(ax);
        btVector3 z = ToBt(second);
        // Removes the part of the second axis that lies along x, which leaves the two at right
        // angles. If nothing is left they were parallel, and a cross product with x or y that is
        // clearly not parallel takes its place.
        z = z - x * x.dot(z);
        if (z.length2() < 1e-8f)
            z = x.cross(std::fabs(x.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0));
        z.normalize();
        // Completes a right-handed frame. Axis (1, 0, 0) with second axis (0, 1, 0) gives z = (0,
        // 1, 0) and y = (0, 0, -1).
        btVector3 y = z.cross(x);
        // btMatrix3x3 takes its values row by row, so the axes end up as its columns.
        btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
        // The columns become y, z, x. Shifting them round in a circle puts the joint axis in z and
        // keeps the frame right-handed, which swapping two of them would not.
        if (j->kind() == Joint::Kind::Hinge) {
            // Bullet's hinge turns about the frame's z axis.
            basis = btMatrix3x3(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z());
        }
        // TransformPose carries no scale, so it has to go into the anchor here.
        Vector3 anchorScaled = Vector3::Scale(j->anchor, j->transform()->lossyScale());
        js.frameA = btTransform(basis, ToBt(anchorScaled));
        // Both frames describe the same place in the world at this moment, so the joint starts
        // without strain.
        const btTransform worldFrame = TransformPose(a->transform()) * js.frameA;
        js.frameB = b ? TransformPose(b->transform()).inverse() * worldFrame : worldFrame;
        js.framesKnown = true;
        js.a = a;
        js.b = b;
        js.scaleA = j->transform()->lossyScale();
        js.scaleB = b ? b->transform()->lossyScale() : Vector3::one();
    } else {
        RescaleJointFrames(j, js);
    }
    btRigidBody& ra = *a->state_->rb;
    // The stored frames are relative to the objects, but Bullet counts from the centre of mass.
    // When there is no second body, the frame stays in world space.
    btTransform fa = a->state_->comOffset.inverse() * js.frameA;
    btTransform fb = b ? b->state_->comOffset.inverse() * js.frameB : js.frameB;
    std::unique_ptr<btTypedConstraint> c;
    switch (j->kind()) {
        case Joint::Kind::Hinge: {
            auto* hj = static_cast<HingeJoint*>(j);
            std::unique_ptr<btHingeConstraint> h =
                b ? std::make_unique<btHingeConstraint>(ra, *b->state_->rb, fa, fb)
                  : std::make_unique<btHingeConstraint>(ra, fa);
            // The constructor for a single body picks its own world frame; the stored one replaces
            // it, so a rebuilt hinge stays where it was first fixed.
            if (!b) h->setFrames(fa, fb);
            if (hj->useLimits)
                h->setLimit(hj->limitMin * Mathf::Deg2Rad, hj->limitMax * Mathf::Deg2Rad, 0.9f,
                            0.3f, 1.0f);
            c = std::move(h);
            break;
        }
        case Joint::Kind::Character: {
            auto* cj = static_cast<CharacterJoint*>(j);
            // Bullet's twist limit is symmetric: turn A's frame to the middle of the range.
            float mid = 0.5f * (cj->lowTwistLimit + cj->highTwistLimit) * Mathf::Deg2Rad;
            // Limits of -20 and 70 degrees give a middle of 25 and a span of 45 to each side. A
            // low limit above the high one gives a span of 0.
            float span =
                std::max(0.5f * (cj->highTwistLimit - cj->lowTwistLimit), 0.0f) * Mathf::Deg2Rad;
            // The turn is about x because Bullet's cone-twist joint twists about its frame's x
            // axis, which is where the joint axis was put.
            btTransform faMid = fa * btTransform(btQuaternion(btVector3(1, 0, 0), mid));
            std::unique_ptr<btConeTwistConstraint> ct =
                b ? std::make_unique<btConeTwistConstraint>(ra, *b->state_->rb, faMid, fb)
                  : std::make_unique<btConeTwistConstraint>(ra, faMid);
            if (!b) ct->setFrames(faMid, fb);
            ct->setLimit(std::max(cj->swing1Limit, 0.0f) * Mathf::Deg2Rad,
                         std::max(cj->swing2Limit, 0.0f) * Mathf::Deg2Rad, span, 1.0f, 0.3f, 1.0f);
            c = std::move(ct);
            break;
        }
        case Joint::Kind::Fixed:
            c = std::make_unique<btFixedConstraint>(
                ra, b ? *b->state_->rb : btTypedConstraint::getFixedBody(), fa, fb);
            break;
    }
    // Bullet's second argument turns collisions between the linked bodies off, hence the negation.
    world_->addConstraint(c.get(), !j->enableCollision);
    js.constraint = std::move(c);
    js.dirty = false;
    // Sleeping bodies would not feel the new constraint.
    ra.activate(true);
    if (b) b->state_->rb->activate(true);
}

// ---- sync, step, write back ---------------------------------------------------------------------

void PhysicsWorld::Sync(bool forStep) {
    // The order below matters: find changed colliders, rebuild what is dirty, place and push the
    // bodies, place separate objects, and build joints last. With forStep the gathered forces are
    // used up and the spin limits listed; without it, for queries, boxes are brought up to date at
    // once and forces stay for the next step.
    EnsureWorld();
    // Collider changes that need a rebuild: shape values, scale, trigger flag, layer.
    for (Collider* c : colliders_) {
        ColliderState& cs = *c->state_;
        if (cs.dirty || !cs.shape) {
            structureDirty_ = true;
            continue;
        }
        const Transform* t = c->transform();
        Vector3 scale = cs.builtScale;
        // Working out the world scale means asking the transform, so it is done only when the pose
        // version has changed since the last look.
        if (t->poseVersion() != cs.seenVersion) scale = t->lossyScale();
        Collider::Scaled s = c->ScaledShape(scale);
        bool changed = scale != cs.builtScale || c->center != cs.builtCenter ||
                       c->isTrigger != cs.builtTrigger || c->gameObject()->layer != cs.builtLayer ||
                       s.halfExtents.x + s.radius != cs.builtParams[0] ||
                       s.halfExtents.y + s.halfHeight != cs.builtParams[1] ||
                       s.halfExtents.z != cs.builtParams[2] ||
                       static_cast<float>(s.axis) != cs.builtParams[3];
        if (changed) {
            cs.dirty = true;
            // A static collider's own object is all that stands on its shape; a body's shape
            // is part of the body's mass and compound.
            if (cs.own && !cs.body)
                staticsReshaped_ = true;
            else
                structureDirty_ = true;
        }
    }
    // A collider's body is the nearest one above it: a changed parent may give it another.
    if (seenHierarchy_ != Transform::hierarchyVersion()) structureDirty_ = true;
    // The full rebuild also takes care of dirty static colliders, so only one of the two runs.
    if (structureDirty_)
        RebuildStructure();
    else if (staticsReshaped_)
        ReshapeStatics();
    staticsReshaped_ = false;
    for (Rigidbody* rb : bodies_) {
        BodyState& bs = *rb->state_;
        if (bs.dirty || !bs.rb) BuildBody(rb);
        ApplySettings(rb);
        btRigidBody& body = *bs.rb;
        const Transform* t = rb->transform();
        // Step notes the versions after writing its own poses, so a difference here means that
        // something else moved the transform.
        if (t->poseVersion() != bs.seenVersion) {
            // Moved by code: the body jumps there. A kinematic body keeps its previous pose as the
            // start of the step, so its velocity covers the move.
            btTransform worldT = TransformPose(t) * bs.comOffset;
            bs.record.movedInStep = step_;
            if (!rb->isKinematic) WakeAround(&body);  // what rested on it where it was
            body.setWorldTransform(worldT);
            if (!rb->isKinematic) {
                body.setInterpolationWorldTransform(worldT);
                body.activate(true);
            }
            bs.seenVersion = t->poseVersion();
            aabbsStale_ = true;
            // During a step Bullet refreshes the box itself, as the body is awake; a query needs
            // it now.
            if (!forStep) world_->updateSingleAabb(&body);
        }
        // If both requests stand, sleep wins because it is applied second. A kinematic body is
        // never put to sleep here.
        if (bs.wakeRequest) body.activate(true);
        if (bs.sleepRequest && !rb->isKinematic) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setActivationState(ISLAND_SLEEPING);
        }
        bs.wakeRequest = bs.sleepRequest = false;
        if (!forStep) continue;
        if (rb->isKinematic) {
            // A kinematic body takes no forces. They are thrown away, or they would pile up and
            // hit when it turns dynamic.
            bs.force = bs.torque = bs.impulse = bs.angularImpulse = Vector3::zero();
            continue;
        }
        bool push = false;
        // Zero vectors are skipped, so a body nobody pushed is not woken. Forces last through all
        // substeps until SteppedWorld clears them, while impulses change the velocity right here.
        if (bs.force != Vector3::zero()) body.applyCentralForce(ToBt(bs.force)), push = true;
        if (bs.torque != Vector3::zero()) body.applyTorque(ToBt(bs.torque)), push = true;
        if (bs.impulse != Vector3::zero()) body.applyCentralImpulse(ToBt(bs.impulse)), push = true;
        if (bs.angularImpulse != Vector3::zero())
            body.applyTorqueImpulse(ToBt(bs.angularImpulse)), push = true;
        if (push) body.activate(true);
        bs.force = bs.torque = bs.impulse = bs.angularImpulse = Vector3::zero();
    }
    // Static colliders moved by code, and triggers riding on bodies.
    for (Collider* c : colliders_) {
        ColliderState& cs = *c->state_;
        if (!cs.own) continue;
        if (cs.body) {
            // Done in every sync, as the body moves without the trigger's own transform version
            // telling anything about it.
            BodyState& bs = *cs.body->state_;
            cs.own->setWorldTransform(bs.rb->getWorldTransform() * bs.comOffset.inverse() *
                                      cs.local);
            if (!forStep) world_->updateSingleAabb(cs.own.get());
        } else if (c->transform()->poseVersion() != cs.seenVersion) {
            WakeAround(cs.own.get());  // what rested on it where it was
            // Lets PairAtRest see that contacts with a kinematic body must be found again.
            cs.ownRecord.movedInStep = step_;
            cs.local = ColliderPose(c);
            cs.own->setWorldTransform(cs.local);
            // Needed in a step too: static objects sleep, so Bullet would leave the box at the old
            // place.
            world_->updateSingleAabb(cs.own.get());
            WakeAround(cs.own.get());  // and what it now pushes into
            cs.seenVersion = c->transform()->poseVersion();
        }
    }
    // Comes after the bodies are built and placed, because new frames are taken from the bodies'
    // poses and the constraints need their Bullet objects.
    for (Joint* j : joints_)
        if (!j->state_->constraint) BuildJoint(j);
    // By now bodies, compounds and separate objects have been rebuilt on the new shapes, so
    // nothing points at the old ones.
    shapeGraveyard_.clear();
    if (forStep) {
        // Holds plain pointers to Bullet bodies, so it is filled anew for each step and lists
        // dynamic bodies only.
        spinCaps_.clear();
        for (Rigidbody* rb : bodies_)
            if (btRigidBody* body = rb->state_->rb.get(); body && !rb->isKinematic)
                spinCaps_.push_back({body, std::max(rb->maxAngularVelocity, 0.0f)});
    }
    // Bullet refreshes boxes before it moves the bodies, so after a step they lag behind. The
    // first query catches up, and later ones skip the work until something moves again.
    if (!forStep && aabbsStale_) {
        world_->updateAabbs();
        aabbsStale_ = false;
    }
}

void PhysicsWorld::Step() {
    Sync(true);
    // A changed restart count means that stepping starts over, so the order and caches left from
    // earlier steps are dropped. This follows Sync, so everything to be put back is already built.
    if (seenRestarts_ != Time::fixedRestarts) {
        seenRestarts_ = Time::fixedRestarts;
        BeginAfresh();
    }
    substep_ = 0;
    world_->stepSimulation(kStep, S().substeps, kStep / static_cast<float>(S().substeps));
    // Together with movedInStep this decides what PairAtRest may keep. Something moved in the Sync
    // of step 7 is marked 7 and tested afresh in that step; in step 8 the mark no longer matches,
    // so its pair counts as at rest. A move noted by a query after the step already gets the mark
    // 8.
    ++step_;
    // Poses back to transforms, parents first; then note the versions so the writes do not
    // read as moves by code.
    for (Rigidbody* rb : writeOrder_) {
        BodyState& bs = *rb->state_;
        // Kinematic bodies follow their transforms rather than the other way round, and a sleeping
        // body has no new pose to write.
        if (!bs.rb || rb->isKinematic || !bs.rb->isActive()) continue;
        btTransform T = bs.rb->getWorldTransform() * bs.comOffset.inverse();
        btQuaternion q = T.getRotation();
        rb->transform()->SetPositionAndRotation(FromBt(T.getOrigin()), FromBt(q));
    }
    for (Rigidbody* rb : bodies_) rb->state_->seenVersion = rb->transform()->poseVersion();
    for (Collider* c : colliders_) c->state_->seenVersion = c->transform()->poseVersion();
    aabbsStale_ = true;
}

// Takes everything out and puts it back in registration order, so that pairs and solver order do
// not depend on what ran before. Constraints leave first and return last, since they refer to the
// bodies.
void PhysicsWorld::BeginAfresh() {
    for (Joint* j : joints_)
        if (btTypedConstraint* c = j->state_->constraint.get()) world_->removeConstraint(c);
    for (Rigidbody* rb : bodies_)
        if (btRigidBody* body = rb->state_->rb.get()) world_->removeRigidBody(body);
    for (Collider* c : colliders_)
        if (btCollisionObject* o = c->state_->own.get()) world_->removeCollisionObject(o);
    // Empty now, the broadphase drops its trees and numbers its proxies from the start again.
    bt_->broadphase.resetPool(&bt_->dispatcher);
    // Puts the seed of the solver's ordering back to its start.
    bt_->solver.reset();
    for (Rigidbody* rb : bodies_) {
        btRigidBody* body = rb->state_->rb.get();
        if (!body) continue;
        rb->state_->record.movedInStep = step_;  // its pairs are found anew, none at rest
        if (!rb->isKinematic) {
            // A body moved by code keeps the world inertia and the interpolation of its old
            // pose until Bullet next integrates it; here both follow the pose it has.
            body->setCenterOfMassTransform(body->getWorldTransform());
            // Dynamic bodies start awake with their sleep timer at zero. Kinematic ones are left
            // out, as they must keep DISABLE_DEACTIVATION.
            body->forceActivationState(ACTIVE_TAG);
            body->setDeactivationTime(0);
        }
        world_->addRigidBody(body, -1, -1);
    }
    for (Collider* c : colliders_)
        if (btCollisionObject* o = c->state_->own.get()) {
            c->state_->ownRecord.movedInStep = step_;
            world_->addCollisionObject(o, -1, -1);
        }
    for (Joint* j : joints_)
        if (btTypedConstraint* c = j->state_->constraint.get())
            world_->addConstraint(c, !j->enableCollision);
}

bool PhysicsWorld::PairAtRest(const btCollisionObject* o0, const btCollisionObject* o1) const {
    const int sensing = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Dynamic bodies and triggers are always tested. What is left is a pair of kinematic or static
    // solids, whose contact points change only when one of them is placed anew.
    if (Moves(o0) || Moves(o1) || (o0->getCollisionFlags() & sensing) ||
        (o1->getCollisionFlags() & sensing))
        return false;
    // Nothing of theirs moves between the substeps of one step.
    if (substep_ > 0) return true;
    auto* r0 = static_cast<const ObjectRecord*>(o0->getUserPointer());
    auto* r1 = static_cast<const ObjectRecord*>(o1->getUserPointer());
    return r0 && r1 && r0->movedInStep != step_ && r1->movedInStep != step_;
}

void PhysicsWorld::ClampSpins() {
    // Counts finished substeps, so PairAtRest knows when it is past the first one.
    ++substep_;
    for (const SpinCap& cap : spinCaps_) {
        btRigidBody* body = cap.body;
        if (!body->isActive()) continue;
        const btVector3 w = body->getAngularVelocity();
        const btScalar limit = cap.limit;
        // Shortens the vector and keeps its direction: a spin of 14 rad/s with a limit of 7 is
        // halved. The strict comparison means a zero spin is never divided by, even with a limit
        // of 0.
        if (w.length2() > limit * limit) body->setAngularVelocity(w * (limit / w.length()));
    }
}

// ---- reports ------------------------------------------------------------------------------------

void PhysicsWorld::Report() {
    // Works in passes: gather the touches, sort and merge them, compare with touching_, then call
    // the components. The calls come last because they may unregister colliders, which edits
    // touching_ but not the entered and exited lists being walked.
    if (!world_) return;
    current_.clear();
    btDispatcher* d = world_->getDispatcher();
    const int nm = d->getNumManifolds();
    for (int i = 0; i < nm; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        auto* r0 = static_cast<const ObjectRecord*>(m->getBody0()->getUserPointer());
        auto* r1 = static_cast<const ObjectRecord*>(m->getBody1()->getUserPointer());
        if (!r0 || !r1) continue;
        // A trigger is always its collider's own object; its pairs are measured afresh below,
        // points or not, for as long as Bullet keeps the pair.
        if (IsTriggerObject(m->getBody0(), r0) || IsTriggerObject(m->getBody1(), r1)) {
            triggerPairs_.push_back({m->getBody0(), m->getBody1()});
            continue;
        }
        if (np == 0) continue;
        for (int p = 0; p < np; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            Collider* c0 = ColliderOf(r0, pt.m_index0);
            Collider* c1 = ColliderOf(r1, pt.m_index1);
            if (!Usable(c0) || !Usable(c1) || c0 == c1) continue;
            btVector3 normal = pt.m_normalWorldOnB;  // from 1 towards 0
            InstanceId i0 = c0->GetInstanceID(), i1 = c1->GetInstanceID();
            // The lower id becomes a, so a pair has one form whatever order Bullet reports. The
            // normal turns with the swap and so points from b towards a.
            if (i1 < i0) {
                std::swap(c0, c1);
                std::swap(i0, i1);
                normal = -normal;
            }
            const float dist = pt.getDistance();
            // Points of one manifold mostly follow each other with the same pair, so they are
            // folded together at once. The touch keeps the point with the smallest distance, the
            // deepest one.
            if (!current_.empty() && current_.back().a == i0 && current_.back().b == i1) {
                Touch& t = current_.back();
                ++t.points;
                if (dist < t.minDistance) {
                    t.minDistance = dist;
                    t.point = pt.getPositionWorldOnB();
                    t.normal = normal;
                    t.separation = dist;
                }
                continue;
            }
            current_.push_back({i0, i1, Ref<Collider>(c0), Ref<Collider>(c1),
                                c0->isTrigger || c1->isTrigger, dist, 1, pt.getPositionWorldOnB(),
                                normal, dist});
        }
    }
    AddTriggerTouches();
    // Sorting, the search for kept velocities and the walk along touching_ all rely on this same
    // order.
    auto byKey = [](const Touch& x, const Touch& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
    std::sort(current_.begin(), current_.end(), byKey);
    // Merge pairs reported by more than one manifold.
    size_t w = 0;
    for (size_t r = 0; r < current_.size(); ++r) {
        if (w > 0 && current_[w - 1].a == current_[r].a && current_[w - 1].b == current_[r].b) {
            Touch& t = current_[w - 1];
            t.points += current_[r].points;
            if (current_[r].minDistance < t.minDistance) {
                t.minDistance = current_[r].minDistance;
                t.point = current_[r].point;
                t.normal = current_[r].normal;
                t.separation = current_[r].separation;
            }
            continue;
        }
        // Written in place: w never gets ahead of r, so no entry is overwritten before it has been
        // read.
        current_[w++] = current_[r];
    }
    current_.resize(w);

    // A pair's first-point velocity lives as long as Bullet keeps points of the pair.
    std::erase_if(newContacts, [this, &byKey](const NewContact& nc) {
        // A key without other data is enough for the search. current_ still holds the whole list
        // here, so a pair with points that is too far apart to have entered keeps its early
        // velocity for when it does.
        Touch probe{};
        probe.a = nc.a;
        probe.b = nc.b;
        return !std::binary_search(current_.begin(), current_.end(), probe, byKey);
    });
    entered_.clear();
    exited_.clear();
    std::vector<Touch>& next = current_;  // filtered in place into the new touching list
    size_t keep = 0, j = 0;
    auto touchingNow = [](const Touch& t, bool before) {
        // Starting and lasting have different tests, so a resting contact does not flicker. A pair
        // 0.005 m apart does not start; one that began at 0.0008 m lasts at 0.005 m as long as
        // Bullet keeps a point. Triggers have one test for both.
        if (t.trigger) return t.minDistance <= 0.0f;
        return before ? t.points > 0 : t.minDistance <= kCollisionEnterDistance;
    };
    for (size_t i = 0; i < current_.size(); ++i) {
        Touch& t = current_[i];
        // Both lists are sorted, so one walk compares them. An old pair passed over here is not in
        // the new list and has ended; an exit is recorded only for triggers, as collisions send
        // none.
        while (j < touching_.size() && byKey(touching_[j], t)) {
            if (touching_[j].trigger) exited_.push_back(touching_[j]);
            ++j;
        }
        const bool before = j < touching_.size() && touching_[j].a == t.a && touching_[j].b == t.b;
        if (before) ++j;
        if (touchingNow(t, before)) {
            if (!before) entered_.push_back(t);
            // keep never passes i, so filtering into the list being read is fine.
            next[keep++] = t;
        } else if (before && t.trigger) {
            exited_.push_back(t);
        }
    }
    for (; j < touching_.size(); ++j)
        if (touching_[j].trigger) exited_.push_back(touching_[j]);
    next.resize(keep);
    // Swapping keeps both buffers, so their room is used again in the next step.
    touching_.swap(next);

    // Triggers: both sides, to the collider's object and to its body's object when different.
    auto sendTrigger = [](bool enter, Collider* self, Collider* other) {
        auto call = [&](Component* comp) {
            if (!Usable(other)) return;
            if (enter)
                comp->OnTriggerEnter(*other);
            else
                comp->OnTriggerExit(*other);
        };
        GameObject* own = self->gameObject();
        SendToObject(own, call);
        if (!Usable(self)) return;
        Rigidbody* rb = self->attachedRigidbody();
        if (rb && rb->gameObject() != own) SendToObject(rb->gameObject(), call);
    };
    for (const Touch& t : entered_) {
        if (!t.trigger) continue;
        // Checked again before the second direction, since the first may have destroyed either
        // collider. An exit likewise goes out only while both still exist.
        if (Usable(t.ca) && Usable(t.cb)) sendTrigger(true, t.ca, t.cb);
        if (Usable(t.ca) && Usable(t.cb)) sendTrigger(true, t.cb, t.ca);
    }
    for (const Touch& t : exited_) {
        if (Usable(t.ca) && Usable(t.cb)) sendTrigger(false, t.ca, t.cb);
        if (Usable(t.ca) && Usable(t.cb)) sendTrigger(false, t.cb, t.ca);
    }
    // Collisions: to the body's object, else the collider's own.
    for (const Touch& t : entered_) {
        if (t.trigger) continue;
        btVector3 rel(0, 0, 0);  // a minus b
        bool found = false;
        for (const NewContact& nc : newContacts)
            if (nc.a == t.a && nc.b == t.b) {
                rel = nc.relativeVelocity;
                found = true;
                break;
            }
        // Used when no early velocity was noted, as when the list was full. These are the bodies'
        // velocities after the step and leave out spin at the contact point.
        if (!found && Usable(t.ca) && Usable(t.cb)) {
            Rigidbody* ra = t.ca->attachedRigidbody();
            Rigidbody* rb = t.cb->attachedRigidbody();
            rel = ToBt((ra ? ra->velocity() : Vector3{}) - (rb ? rb->velocity() : Vector3{}));
        }
        // Side 0 reports to a and side 1 to b. Velocity and normal change sign for b, so each
        // receiver gets its own velocity minus the other's and a normal pointing towards itself.
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? t.ca.Get() : t.cb.Get();
            Collider* other = side == 0 ? t.cb.Get() : t.ca.Get();
            if (!Usable(self) || !Usable(other)) break;
            // One object is reused for all calls to save allocations, so a receiver that wants to
            // keep the collision has to copy it.
            Collision& col = collisionScratch_;
            col.relativeVelocity = FromBt(side == 0 ? rel : -rel);
            col.collider = other;
            col.rigidbody = other->attachedRigidbody();
            col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
            col.gameObject = other->gameObject();
            col.contacts.clear();
            // Only the deepest point of the pair is passed on.
            col.contacts.push_back({FromBt(t.point), FromBt(side == 0 ? t.normal : -t.normal),
                                    t.separation, self, other});
            Rigidbody* mine = self->attachedRigidbody();
            GameObject* target = mine ? mine->gameObject() : self->gameObject();
            SendToObject(target, [&](Component* comp) { comp->OnCollisionEnter(col); });
        }
    }
}

bool PhysicsWorld::IsTriggerObject(const btCollisionObject* o, const ObjectRecord* r) {
    // The flag alone is not enough: a body with no solid collider carries it too, but its record
    // has no single collider.
    return r->single && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

// Lists the convex parts of an object with their colliders and the poses they have now, after the
// step. Other shapes are left out, because TouchesNow can measure only convex ones.
void PhysicsWorld::PiecesOf(const btCollisionObject* o, const ObjectRecord* r,
                            std::vector<Piece>& out) {
    out.clear();
    if (r->single) {
        Collider* c = r->single;
        const ColliderState& cs = *c->state_;
        const btCollisionShape* shape = o->getCollisionShape();
        if (!shape || !shape->isConvex()) return;
        btTransform pose = o->getWorldTransform();
        // A trigger riding on a body was placed before the step; the body has moved on since.
        if (cs.body && cs.body->state_->rb) {
            const BodyState& bs = *cs.body->state_;
            pose = bs.rb->getWorldTransform() * bs.comOffset.inverse() * cs.local;
        }
        out.push_back({c, static_cast<const btConvexShape*>(shape), pose});
        return;
    }
    // A body with triggers only has nothing but the placeholder sphere, which must not set off
    // other triggers; its own triggers come in through their separate objects.
    if (!r->solid || r->solid->empty()) return;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        // Child i belongs to solid collider i; the smaller count keeps both lookups in range if
        // the two differ.
        const int n = std::min(compound->getNumChildShapes(), static_cast<int>(r->solid->size()));
        for (int i = 0; i < n; ++i) {
            const btCollisionShape* child = compound->getChildShape(i);
            if (!child->isConvex()) continue;
            out.push_back({(*r->solid)[static_cast<size_t>(i)],
                           static_cast<const btConvexShape*>(child),
                           o->getWorldTransform() * compound->getChildTransform(i)});
        }
        return;
    }
    if (shape->isConvex())
        out.push_back(
            {(*r->solid)[0], static_cast<const btConvexShape*>(shape), o->getWorldTransform()});
}

// Measures each noted trigger pair piece by piece and adds the ones that touch to current_. Runs
// before Report sorts and merges, so its entries need no order and may name a pair twice.
void PhysicsWorld::AddTriggerTouches() {
    if (triggerPairs_.empty()) return;
    // Several manifolds (one per compound child) name the same two objects.
    std::sort(triggerPairs_.begin(), triggerPairs_.end());
    triggerPairs_.erase(std::unique(triggerPairs_.begin(), triggerPairs_.end()),
                        triggerPairs_.end());
    for (const auto& [o0, o1] : triggerPairs_) {
        auto* r0 = static_cast<const ObjectRecord*>(o0->getUserPointer());
        auto* r1 = static_cast<const ObjectRecord*>(o1->getUserPointer());
        PiecesOf(o0, r0, pieces0_);
        PiecesOf(o1, r1, pieces1_);
        for (const Piece& p0 : pieces0_)
            for (const Piece& p1 : pieces1_) {
                Collider* c0 = p0.collider;
                Collider* c1 = p1.collider;
                if (!Usable(c0) || !Usable(c1) || c0 == c1) continue;
                // The broadphase saw just the union of a body's layers, so each piece is checked
                // against the matrix here.
                if (!ChildPairAllowed(p0.shape, p1.shape)) continue;
                if (!TouchesNow(p0.shape, p0.pose, p1.shape, p1.pose)) continue;
                InstanceId i0 = c0->GetInstanceID(), i1 = c1->GetInstanceID();
                if (i1 < i0) std::swap(c0, c1), std::swap(i0, i1);
                // A trigger touch carries no real contact. The distance of 0 makes it count as
                // touching, while point and normal are fillers that the trigger calls do not pass
                // on.
                const btVector3 mid = 0.5f * (p0.pose.getOrigin() + p1.pose.getOrigin());
                current_.push_back({i0, i1, Ref<Collider>(c0), Ref<Collider>(c1), true, 0.0f, 1,
                                    mid, btVector3(0, 1, 0), 0.0f});
            }
    }
    triggerPairs_.clear();
}

// Takes the world down from the outside in: joints, separate objects, bodies, then the shapes they
// pointed at. Clearing the registered flags lets components that live on register again.
void PhysicsWorld::Reset() {
    for (Joint* j : joints_) {
        DropJoint(j);
        j->state_->registered = false;
        // After a reset a joint takes its frames afresh from where the bodies then stand.
        j->state_->framesKnown = false;
    }
    for (Collider* c : colliders_) {
        DropOwnObject(c);
        c->state_->registered = false;
        c->state_->body = nullptr;
    }
    for (Rigidbody* rb : bodies_) {
        DropBody(rb);
        rb->state_->registered = false;
    }
    for (Collider* c : colliders_) c->state_->shape.reset();
    joints_.clear();
    colliders_.clear();
    bodies_.clear();
    writeOrder_.clear();
    touching_.clear();
    current_.clear();
    triggerPairs_.clear();
    entered_.clear();
    exited_.clear();
    newContacts.clear();
    // The world points into the parts held by bt_, so it has to go first.
    world_.reset();
    bt_.reset();
    shapeGraveyard_.clear();
    structureDirty_ = true;
    // Gravity changed while running goes back to the loaded value; this function leaves the layer
    // matrix and substeps as they are.
    S().gravity = S().loadedGravity;
    seenRestarts_ = 0;
}

// ---- query helpers
// ----------------------------------------------------------------------------------

namespace {
// Adds all colliders of the object the broadphase found. For a body that includes ones far from
// the box or ray, so the results are candidates and need an exact test.
void Collect(const btBroadphaseProxy* p, std::vector<Collider*>& out) {
    auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
    auto* r = o ? static_cast<const ObjectRecord*>(o->getUserPointer()) : nullptr;
    if (!r) return;
    if (r->single)
        out.push_back(r->single);
    else if (r->solid)
        for (Collider* c : *r->solid) out.push_back(c);
}
struct BoxCallback final : btBroadphaseAabbCallback {
    std::vector<Collider*>* out;
    bool process(const btBroadphaseProxy* p) override {
        Collect(p, *out);
        return true;
    }
};
struct RayCallback final : btBroadphaseRayCallback {
    std::vector<Collider*>* out;
    bool process(const btBroadphaseProxy* p) override {
        Collect(p, *out);
        return true;
    }
};
}  // namespace

// Works with the boxes as they are and does not sync, so a caller that wants current poses must
// sync first. Without a world the list comes back empty.
void PhysicsWorld::CollidersInBox(const btVector3& mn, const btVector3& mx,
                                  std::vector<Collider*>& out) {
    out.clear();
    if (!world_) return;
    BoxCallback cb;
    cb.out = &out;
    world_->getBroadphase()->aabbTest(mn, mx, cb);
}

void PhysicsWorld::CollidersOnRay(const btVector3& from, const btVector3& to,
                                  std::vector<Collider*>& out) {
    out.clear();
    if (!world_) return;
    RayCallback cb;
    cb.out = &out;
    // The two points must differ, since a direction of zero length cannot be normalised.
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
        // The box test multiplies by inverse directions. A zero component gets a very large number
        // instead of a division by zero, and the signs tell which side of a box the ray meets
        // first.
        cb.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    }
    // As dir has unit length this is the length of the ray: from the origin to (0, 0, 10) it is
    // 10, and boxes beyond that are not visited. Hits arrive in tree order, not by distance.
    cb.m_lambda_max = dir.dot(to - from);
    world_->getBroadphase()->rayTest(from, to, cb);
}

}  // namespace Engine::PhysicsDetail
