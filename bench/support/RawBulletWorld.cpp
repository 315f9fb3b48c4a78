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
/// same pairs: a body's group is its layers plus a marker every static object's mask asks for,
/// and its mask the layers they touch; a static object's group is its layers alone, which no
/// other static object's mask (the marker) takes. Without it the copy pays for pairs the game
/// never makes: the tap surface over everything, static triggers against the scenery.
constexpr int kBodyMarker = 1 << 30;

struct Filter {
    int group = btBroadphaseProxy::DefaultFilter, mask = btBroadphaseProxy::AllFilter;
};

Filter FilterOf(const btCollisionObject* o, bool dynamic) {
    auto* r = static_cast<const Engine::PhysicsDetail::ObjectRecord*>(o->getUserPointer());
    // (The marker's own layer, unused by the game, would go unfiltered.)
    if (!r || (r->layerBits & kBodyMarker)) return {};
    const int layers = static_cast<int>(r->layerBits), touches = static_cast<int>(r->collideBits);
    if (dynamic) return {layers | kBodyMarker, touches & ~kBodyMarker};
    return {layers, kBodyMarker};
}

}  // namespace

RawBulletWorld::RawBulletWorld(btDiscreteDynamicsWorld& from, btVector3 gravity) {
    world.setGravity(gravity);
    world.getSolverInfo().m_numIterations = from.getSolverInfo().m_numIterations;
    world.setForceUpdateAllAabbs(from.getForceUpdateAllAabbs());
    substeps = Engine::Physics::substeps();
    auto& list = from.getCollisionObjectArray();
    for (int i = 0; i < list.size(); ++i) {
        const btCollisionObject* o = list[i];
        if (const btRigidBody* rb = btRigidBody::upcast(o);
            rb && !rb->isStaticOrKinematicObject()) {
            const btVector3 inv = rb->getInvInertiaDiagLocal();
            const btScalar mass = 1 / rb->getInvMass();
            btRigidBody::btRigidBodyConstructionInfo info(
                mass, nullptr, const_cast<btCollisionShape*>(rb->getCollisionShape()),
                btVector3(inv.x() ? 1 / inv.x() : 0, inv.y() ? 1 / inv.y() : 0,
                          inv.z() ? 1 / inv.z() : 0));
            info.m_startWorldTransform = rb->getWorldTransform();
            info.m_linearDamping = rb->getLinearDamping();
            info.m_angularDamping = rb->getAngularDamping();
            info.m_friction = Friction(rb->getFriction());
            info.m_restitution = rb->getRestitution();
            auto copy = std::make_unique<btRigidBody>(info);
            copy->setSleepingThresholds(rb->getLinearSleepingThreshold(),
                                        rb->getAngularSleepingThreshold());
            copy->setLinearFactor(rb->getLinearFactor());
            copy->setAngularFactor(rb->getAngularFactor());
            copy->setLinearVelocity(rb->getLinearVelocity());
            copy->setAngularVelocity(rb->getAngularVelocity());
            const Filter f = FilterOf(o, true);
            world.addRigidBody(copy.get(), f.group, f.mask);
            copy->setGravity(rb->getGravity());
            copies[o] = copy.get();
            objects.push_back(std::move(copy));
        } else {
            auto copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
            copy->setWorldTransform(o->getWorldTransform());
            copy->setFriction(Friction(o->getFriction()));
            copy->setRestitution(o->getRestitution());
            copy->setCollisionFlags(o->getCollisionFlags() &
                                    ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
            copy->forceActivationState(o->getActivationState());
            const Filter f = FilterOf(o, false);
            world.addCollisionObject(copy.get(), f.group, f.mask);
            objects.push_back(std::move(copy));
        }
    }
    for (int i = 0; i < from.getNumConstraints(); ++i) {
        btTypedConstraint* c = from.getConstraint(i);
        auto a = copies.find(&c->getRigidBodyA()), b = copies.find(&c->getRigidBodyB());
        if (a == copies.end() || b == copies.end()) continue;
        std::unique_ptr<btTypedConstraint> copy;
        if (auto* h = dynamic_cast<btHingeConstraint*>(c)) {
            auto n = std::make_unique<btHingeConstraint>(*a->second, *b->second, h->getAFrame(),
                                                         h->getBFrame());
            n->setLimit(h->getLowerLimit(), h->getUpperLimit(), 0.9f, 0.3f, 1.0f);
            copy = std::move(n);
        } else if (auto* ct = dynamic_cast<btConeTwistConstraint*>(c)) {
            auto n = std::make_unique<btConeTwistConstraint>(*a->second, *b->second,
                                                             ct->getAFrame(), ct->getBFrame());
            n->setLimit(ct->getSwingSpan1(), ct->getSwingSpan2(), ct->getTwistSpan(), 1.0f, 0.3f,
                        1.0f);
            copy = std::move(n);
        } else if (auto* f = dynamic_cast<btFixedConstraint*>(c)) {
            copy = std::make_unique<btFixedConstraint>(*a->second, *b->second, f->getFrameOffsetA(),
                                                       f->getFrameOffsetB());
        }
        if (!copy) continue;
        world.addConstraint(copy.get(), true);
        joints.push_back(std::move(copy));
    }
}

RawBulletWorld::~RawBulletWorld() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& o : objects) world.removeCollisionObject(o.get());
}

void RawBulletWorld::Step() {
    if (beforeStep) beforeStep();
    const int ran = world.stepSimulation(kStep, substeps, kStep / static_cast<btScalar>(substeps));
    if (ran != substeps) ++missedSubsteps;
}

btRigidBody* RawBulletWorld::CopyAt(const btVector3& at) const {
    for (const auto& [from, copy] : copies)
        if ((copy->getCenterOfMassPosition() - at).length() < 1e-4f) return copy;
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
