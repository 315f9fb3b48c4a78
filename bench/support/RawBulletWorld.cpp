#include "bench/support/RawBulletWorld.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace Bench {
namespace {

constexpr btScalar kStep = 0.02f;

/// Plain Bullet multiplies the two sides' frictions where the engine averages them; with equal
/// frictions the square root gives both worlds the same contacts.
btScalar Friction(btScalar f) {
    return std::sqrt(f);
}

/// Bullet's own group and mask filter for the engine's layer matrix, so both worlds compute the
/// same pairs: an object that moves with a body (a dynamic or kinematic body, a trigger riding on
/// one) has its layers plus a marker as its group and the layers they touch as its mask; a static
/// object has its layers alone as its group and the marker as its mask, so two static objects
/// never pair. Without it the copy pays for pairs the game never makes: the tap surface over
/// everything, static triggers against the scenery. (The engine also leaves out a trigger riding
/// on a body against that body, which the copy computes.)
constexpr int kBodyMarker = 1 << 30;

struct Filter {
    int group = btBroadphaseProxy::DefaultFilter, mask = btBroadphaseProxy::AllFilter;
};

const Engine::PhysicsDetail::ObjectRecord* RecordOf(const btCollisionObject* o) {
    return static_cast<const Engine::PhysicsDetail::ObjectRecord*>(o->getUserPointer());
}

Filter FilterOf(const btCollisionObject* o) {
    const auto* r = RecordOf(o);
    // (The marker's own layer, unused by the game, would go unfiltered.)
    if (!r || (r->layerBits & kBodyMarker)) return {};
    const int layers = static_cast<int>(r->layerBits), touches = static_cast<int>(r->collideBits);
    if (r->body) return {layers | kBodyMarker, touches & ~kBodyMarker};
    return {layers, kBodyMarker};
}

/// The component an object of the engine's world stands for: its collider's own object, else its
/// body. Objects come and go at reused addresses; the instance ids do not repeat.
int64_t OwnerOf(const btCollisionObject* o) {
    const auto* r = RecordOf(o);
    if (!r) return 0;
    if (r->single) return r->single->GetInstanceID();
    if (r->body) return r->body->GetInstanceID();
    return 0;
}

/// The frames of a joint kind the copy knows.
bool FramesOf(const btTypedConstraint* c, btTransform& a, btTransform& b) {
    if (auto* h = dynamic_cast<const btHingeConstraint*>(c)) {
        a = h->getAFrame(), b = h->getBFrame();
        return true;
    }
    if (auto* ct = dynamic_cast<const btConeTwistConstraint*>(c)) {
        a = ct->getAFrame(), b = ct->getBFrame();
        return true;
    }
    if (auto* f = dynamic_cast<const btFixedConstraint*>(c)) {
        a = f->getFrameOffsetA(), b = f->getFrameOffsetB();
        return true;
    }
    return false;
}

bool Same(const btVector3& x, const btVector3& y) {
    return x.x() == y.x() && x.y() == y.y() && x.z() == y.z();
}
bool Same(const btTransform& x, const btTransform& y) {
    return Same(x.getOrigin(), y.getOrigin()) && Same(x.getBasis()[0], y.getBasis()[0]) &&
           Same(x.getBasis()[1], y.getBasis()[1]) && Same(x.getBasis()[2], y.getBasis()[2]);
}

}  // namespace

RawBulletWorld::RawBulletWorld(btDiscreteDynamicsWorld& from, btVector3 gravity) {
    world.setGravity(gravity);
    world.getSolverInfo().m_numIterations = from.getSolverInfo().m_numIterations;
    world.setForceUpdateAllAabbs(from.getForceUpdateAllAabbs());
    substeps = Engine::Physics::substeps();
    Mirror(from);
}

RawBulletWorld::~RawBulletWorld() {
    for (auto& [from, j] : joints_) world.removeConstraint(j.constraint.get());
    for (auto& [from, c] : copies_) world.removeCollisionObject(c.object.get());
}

btRigidBody* RawBulletWorld::CopyOf(const btRigidBody* body) const {
    if (body == &btTypedConstraint::getFixedBody()) return &btTypedConstraint::getFixedBody();
    auto it = copies_.find(body);
    if (it == copies_.end() || !it->second.body) return nullptr;
    return static_cast<btRigidBody*>(it->second.object.get());
}

void RawBulletWorld::Add(const btCollisionObject* o, Copy& c) {
    c.shape = o->getCollisionShape();
    c.owner = OwnerOf(o);
    c.fresh = true;
    const btRigidBody* rb = btRigidBody::upcast(o);
    c.body = rb != nullptr;
    c.dynamic = rb && !rb->isStaticOrKinematicObject();
    if (rb) {
        const btVector3 inv = rb->getInvInertiaDiagLocal();
        const btScalar mass = rb->getInvMass() > 0 ? 1 / rb->getInvMass() : 0;
        btRigidBody::btRigidBodyConstructionInfo info(
            mass, nullptr, const_cast<btCollisionShape*>(c.shape),
            btVector3(inv.x() ? 1 / inv.x() : 0, inv.y() ? 1 / inv.y() : 0,
                      inv.z() ? 1 / inv.z() : 0));
        info.m_startWorldTransform = rb->getWorldTransform();
        info.m_linearDamping = rb->getLinearDamping();
        info.m_angularDamping = rb->getAngularDamping();
        info.m_friction = Friction(rb->getFriction());
        info.m_restitution = rb->getRestitution();
        auto copy = std::make_unique<btRigidBody>(info);
        copy->setCollisionFlags(rb->getCollisionFlags() &
                                ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        copy->setSleepingThresholds(rb->getLinearSleepingThreshold(),
                                    rb->getAngularSleepingThreshold());
        const Filter f = FilterOf(o);
        world.addRigidBody(copy.get(), f.group, f.mask);
        c.object = std::move(copy);
    } else {
        auto copy = std::make_unique<btCollisionObject>();
        copy->setCollisionShape(const_cast<btCollisionShape*>(c.shape));
        copy->setWorldTransform(o->getWorldTransform());
        copy->setFriction(Friction(o->getFriction()));
        copy->setRestitution(o->getRestitution());
        copy->setCollisionFlags(o->getCollisionFlags() &
                                ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        copy->forceActivationState(o->getActivationState());
        const Filter f = FilterOf(o);
        world.addCollisionObject(copy.get(), f.group, f.mask);
        c.object = std::move(copy);
    }
}

void RawBulletWorld::MirrorState(const btCollisionObject* o, Copy& c) {
    btCollisionObject& copy = *c.object;
    const bool fresh = c.fresh;
    c.fresh = false;
    if (o->getActivationState() != copy.getActivationState())
        copy.forceActivationState(o->getActivationState());
    copy.setDeactivationTime(o->getDeactivationTime());
    if (!c.body) {
        if (!Same(o->getWorldTransform(), copy.getWorldTransform())) {
            copy.setWorldTransform(o->getWorldTransform());
            if (!copy.isActive()) world.updateSingleAabb(&copy);
        }
        return;
    }
    const btRigidBody& rb = *btRigidBody::upcast(o);
    auto& body = static_cast<btRigidBody&>(copy);
    if (!c.dynamic) {
        // Bullet takes a kinematic body's velocity from its pose before and after the step: the
        // copy's last pose is the one the engine's body had then.
        body.setWorldTransform(rb.getWorldTransform());
        if (fresh) body.setInterpolationWorldTransform(rb.getWorldTransform());
        if (!body.isActive()) world.updateSingleAabb(&body);
        return;
    }
    if (rb.getInvMass() != body.getInvMass() ||
        rb.getInvInertiaDiagLocal() != body.getInvInertiaDiagLocal()) {
        const btVector3 inv = rb.getInvInertiaDiagLocal();
        body.setMassProps(rb.getInvMass() > 0 ? 1 / rb.getInvMass() : 0,
                          btVector3(inv.x() ? 1 / inv.x() : 0, inv.y() ? 1 / inv.y() : 0,
                                    inv.z() ? 1 / inv.z() : 0));
    }
    body.setCenterOfMassTransform(rb.getWorldTransform());
    body.setInterpolationWorldTransform(rb.getInterpolationWorldTransform());
    body.setLinearVelocity(rb.getLinearVelocity());
    body.setAngularVelocity(rb.getAngularVelocity());
    body.setDamping(rb.getLinearDamping(), rb.getAngularDamping());
    body.setLinearFactor(rb.getLinearFactor());
    body.setAngularFactor(rb.getAngularFactor());
    body.setCcdMotionThreshold(rb.getCcdMotionThreshold());
    body.setCcdSweptSphereRadius(rb.getCcdSweptSphereRadius());
    body.setGravity(rb.getGravity());
    // The forces gathered for the step: the engine's world has already added gravity to an awake
    // body's, which the copy's own step adds again.
    btVector3 force = rb.getTotalForce();
    if (rb.isActive() && rb.getInvMass() > 0) force -= rb.getGravity() / rb.getInvMass();
    body.clearForces();
    body.applyCentralForce(force);
    body.applyTorque(rb.getTotalTorque());
}

std::unique_ptr<btTypedConstraint> RawBulletWorld::CopyJoint(btTypedConstraint* c) const {
    btRigidBody* a = CopyOf(&c->getRigidBodyA());
    btRigidBody* b = CopyOf(&c->getRigidBodyB());
    if (!a || !b) return nullptr;
    if (auto* h = dynamic_cast<btHingeConstraint*>(c)) {
        auto n = std::make_unique<btHingeConstraint>(*a, *b, h->getAFrame(), h->getBFrame());
        if (h->hasLimit())
            n->setLimit(h->getLowerLimit(), h->getUpperLimit(), h->getLimitSoftness(),
                        h->getLimitBiasFactor(), h->getLimitRelaxationFactor());
        return n;
    }
    if (auto* ct = dynamic_cast<btConeTwistConstraint*>(c)) {
        auto n = std::make_unique<btConeTwistConstraint>(*a, *b, ct->getAFrame(), ct->getBFrame());
        n->setLimit(ct->getSwingSpan1(), ct->getSwingSpan2(), ct->getTwistSpan(),
                    ct->getLimitSoftness(), ct->getBiasFactor(), ct->getRelaxationFactor());
        return n;
    }
    if (auto* f = dynamic_cast<btFixedConstraint*>(c))
        return std::make_unique<btFixedConstraint>(*a, *b, f->getFrameOffsetA(),
                                                   f->getFrameOffsetB());
    return nullptr;
}

void RawBulletWorld::Mirror(btDiscreteDynamicsWorld& from) {
    ++pass_;
    // Which copies still stand for what the engine's world holds.
    auto& list = from.getCollisionObjectArray();
    for (int i = 0; i < list.size(); ++i) {
        const btCollisionObject* o = list[i];
        auto it = copies_.find(o);
        if (it == copies_.end()) continue;
        const btRigidBody* rb = btRigidBody::upcast(o);
        const Copy& c = it->second;
        if (c.shape == o->getCollisionShape() && c.owner == OwnerOf(o) &&
            c.body == (rb != nullptr) && c.dynamic == (rb && !rb->isStaticOrKinematicObject()))
            it->second.pass = pass_;
    }
    auto standing = [this](const btRigidBody* body) {
        if (body == &btTypedConstraint::getFixedBody()) return true;
        auto it = copies_.find(body);
        return it != copies_.end() && it->second.pass == pass_;
    };
    for (int i = 0; i < from.getNumConstraints(); ++i) {
        btTypedConstraint* c = from.getConstraint(i);
        auto it = joints_.find(c);
        if (it == joints_.end()) continue;
        JointCopy& j = it->second;
        btTransform fa, fb;
        if (j.a == &c->getRigidBodyA() && j.b == &c->getRigidBodyB() && standing(j.a) &&
            standing(j.b) && FramesOf(c, fa, fb) && Same(fa, j.frameA) && Same(fb, j.frameB))
            j.pass = pass_;
    }
    // Joints go before their bodies.
    for (auto it = joints_.begin(); it != joints_.end();) {
        if (it->second.pass == pass_) {
            ++it;
            continue;
        }
        world.removeConstraint(it->second.constraint.get());
        it = joints_.erase(it);
    }
    for (auto it = copies_.begin(); it != copies_.end();) {
        if (it->second.pass == pass_) {
            ++it;
            continue;
        }
        world.removeCollisionObject(it->second.object.get());
        it = copies_.erase(it);
    }
    // What is new, in the engine's order, and every object's state.
    for (int i = 0; i < list.size(); ++i) {
        const btCollisionObject* o = list[i];
        Copy& c = copies_[o];
        if (!c.object) {
            Add(o, c);
            c.pass = pass_;
        }
        MirrorState(o, c);
    }
    skippedJoints = 0;
    for (int i = 0; i < from.getNumConstraints(); ++i) {
        btTypedConstraint* c = from.getConstraint(i);
        auto it = joints_.find(c);
        if (it != joints_.end()) {
            it->second.constraint->setEnabled(c->isEnabled());
            continue;
        }
        JointCopy j;
        j.constraint = CopyJoint(c);
        if (!j.constraint || !FramesOf(c, j.frameA, j.frameB)) {
            ++skippedJoints;
            continue;
        }
        j.a = &c->getRigidBodyA();
        j.b = &c->getRigidBodyB();
        j.pass = pass_;
        j.constraint->setBreakingImpulseThreshold(c->getBreakingImpulseThreshold());
        j.constraint->setEnabled(c->isEnabled());
        world.addConstraint(j.constraint.get(), true);
        joints_.emplace(c, std::move(j));
    }
}

void RawBulletWorld::Step() {
    if (beforeStep) beforeStep();
    const int ran = world.stepSimulation(kStep, substeps, kStep / static_cast<btScalar>(substeps));
    if (ran != substeps) ++missedSubsteps;
}

int RawBulletWorld::DynamicBodies() const {
    int n = 0;
    for (const auto& [from, c] : copies_) n += c.dynamic;
    return n;
}

btRigidBody* RawBulletWorld::CopyAt(const btVector3& at) const {
    for (const auto& [from, c] : copies_) {
        if (!c.dynamic) continue;
        auto* rb = static_cast<btRigidBody*>(c.object.get());
        if ((rb->getCenterOfMassPosition() - at).length() < 1e-4f) return rb;
    }
    return nullptr;
}

int RawBulletWorld::AwakeBodies(const btDiscreteDynamicsWorld& w) {
    int n = 0;
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = w.getCollisionObjectArray()[i];
        if (btRigidBody::upcast(o) && o->isActive() && !o->isStaticOrKinematicObject()) ++n;
    }
    return n;
}

}  // namespace Bench
