/*
 * Turns calls on a body into work for the Bullet world. Velocities go straight to the Bullet body
 * once it exists and wait in state_ before that, while forces and wake requests only gather in
 * state_, which PhysicsWorld reaches as a friend. Poses pass through the Transform instead.
 * Enabling registers the body with the world; disabling, destroying or deleting it takes it out
 * again. The end of the file registers the settings by name and reads freeze flags from JSON.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/JsonText.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

using PhysicsDetail::FromBt;
using PhysicsDetail::PhysicsWorld;
using PhysicsDetail::ToBt;

Rigidbody::Rigidbody() : state_(std::make_unique<PhysicsDetail::BodyState>()) {}

// Delegating creates state_ first. The description has no maxAngularVelocity, so that field keeps
// its default of 7.
Rigidbody::Rigidbody(const RigidbodyDesc& d) : Rigidbody() {
    mass = d.mass;
    drag = d.drag;
    angularDrag = d.angularDrag;
    useGravity = d.useGravity;
    isKinematic = d.isKinematic;
    collisionDetectionMode = d.collisionDetectionMode;
    constraints = d.constraints;
}

// Defined here because deleting state_ needs the full BodyState, which the header only declares.
// The flag check keeps a body that was never registered from asking for the world at all.
Rigidbody::~Rigidbody() {
    if (state_->registered) PhysicsWorld::I().Unregister(this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::I().Register(this);
}
void Rigidbody::OnDisable() {
    PhysicsWorld::I().Unregister(this);
}
void Rigidbody::OnDestroy() {
    PhysicsWorld::I().Unregister(this);
}

bool Rigidbody::Validate(std::string& error) {
    // Written as !(mass > 0) rather than mass <= 0 so that NaN, which fails every comparison, is
    // refused too; isfinite refuses infinity.
    if (!(mass > 0) || !std::isfinite(mass)) {
        error = "mass: must be positive, got " + std::to_string(mass);
        return false;
    }
    if (drag < 0 || angularDrag < 0) {
        error = std::string(drag < 0 ? "drag" : "angularDrag") + ": must not be negative";
        return false;
    }
    return true;
}

namespace {
// Zeroes the frozen axes by multiplying with 0 or 1: with FreezePositionY, a linear (1, 2, 3)
// becomes (1, 0, 3). `linear` picks the position flags, otherwise the rotation flags count.
Vector3 Masked(Vector3 v, RigidbodyConstraints c, bool linear) {
    auto free = [c](RigidbodyConstraints f) { return HasFlag(c, f) ? 0.0f : 1.0f; };
    if (linear)
        return {v.x * free(RigidbodyConstraints::FreezePositionX),
                v.y * free(RigidbodyConstraints::FreezePositionY),
                v.z * free(RigidbodyConstraints::FreezePositionZ)};
    return {v.x * free(RigidbodyConstraints::FreezeRotationX),
            v.y * free(RigidbodyConstraints::FreezeRotationY),
            v.z * free(RigidbodyConstraints::FreezeRotationZ)};
}
}  // namespace

Vector3 Rigidbody::velocity() const {
    const auto& bs = *state_;
    if (bs.rb) return FromBt(bs.rb->getLinearVelocity());
    return bs.hasVelocity ? bs.velocity : Vector3{};
}

void Rigidbody::SetVelocity(Vector3 value) {
    auto& bs = *state_;
    if (isKinematic) return;
    value = Masked(value, constraints, true);
    if (bs.rb) {
        bs.rb->setLinearVelocity(ToBt(value));
        // Tested after masking, so a velocity only along frozen axes counts as zero and leaves a
        // sleeping body asleep.
        if (value != Vector3::zero()) bs.rb->activate(true);
    } else {
        bs.velocity = value;
        bs.hasVelocity = true;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    const auto& bs = *state_;
    if (bs.rb) return FromBt(bs.rb->getAngularVelocity());
    return bs.hasAngularVelocity ? bs.angularVelocity : Vector3{};
}

void Rigidbody::SetAngularVelocity(Vector3 value) {
    auto& bs = *state_;
    if (isKinematic) return;
    value = Masked(value, constraints, false);
    if (bs.rb) {
        bs.rb->setAngularVelocity(ToBt(value));
        if (value != Vector3::zero()) bs.rb->activate(true);
    } else {
        bs.angularVelocity = value;
        bs.hasAngularVelocity = true;
    }
}

Vector3 Rigidbody::position() const {
    return transform()->position();
}
void Rigidbody::SetPosition(Vector3 value) {
    transform()->SetPosition(value);
}
Quaternion Rigidbody::rotation() const {
    return transform()->rotation();
}
void Rigidbody::SetRotation(Quaternion value) {
    transform()->SetRotation(value);
}

// Built from the transform's pose, not Bullet's, then shifted by comOffset. Before the Bullet body
// exists the offset is not used and the transform's origin stands in.
Vector3 Rigidbody::worldCenterOfMass() const {
    const auto& bs = *state_;
    if (bs.rb) {
        // The body may have been moved by code since the last step.
        btTransform t =
            PhysicsDetail::ToBt(transform()->position(), transform()->rotation()) * bs.comOffset;
        return FromBt(t.getOrigin());
    }
    return transform()->position();
}

// Continuous modes add to force, instant ones to impulse. The two modes that ignore mass are
// multiplied by it here, to cancel the later division: with mass 2, a VelocityChange of 3 gathers
// an impulse of 6. The mass is the one at the time of the call.
void Rigidbody::AddAtCenter(Vector3 f, ForceMode mode) {
    auto& bs = *state_;
    switch (mode) {
        case ForceMode::Force:
            bs.force += f;
            break;
        case ForceMode::Acceleration:
            bs.force += f * mass;
            break;
        case ForceMode::Impulse:
            bs.impulse += f;
            break;
        case ForceMode::VelocityChange:
            bs.impulse += f * mass;
            break;
    }
}

void Rigidbody::AddTorqueInternal(Vector3 t, ForceMode mode) {
    auto& bs = *state_;
    switch (mode) {
        case ForceMode::Force:
            bs.torque += t;
            break;
        case ForceMode::Impulse:
            bs.angularImpulse += t;
            break;
        // Per unit of inertia would need the tensor; mass stands in for it, as Acceleration does
        // for forces.
        case ForceMode::Acceleration:
            bs.torque += t * mass;
            break;
        case ForceMode::VelocityChange:
            bs.angularImpulse += t * mass;
            break;
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    AddAtCenter(force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic) return;
    AddTorqueInternal(torque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 point, ForceMode mode) {
    if (isKinematic) return;
    AddAtCenter(force, mode);
    // Lever arm cross force: an arm of (1, 0, 0) and a force of (0, 2, 0) give a torque of (0, 0,
    // 2). Modes that multiply by mass do so for both halves, so together they still equal one
    // force at the point.
    AddTorqueInternal(Vector3::Cross(point - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 centre, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (isKinematic) return;
    // The point of this body's colliders nearest the centre; the centre of mass when inside.
    const Vector3 com = worldCenterOfMass();
    // Stays the centre of mass when no enabled collider belongs to this body.
    Vector3 nearest = com;
    float best = Mathf::Infinity;
    bool inside = false;
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>()) {
        // The search covers the whole subtree, so colliders that belong to another body further
        // down are skipped.
        if (c->attachedRigidbody() != this || !c->isActiveAndEnabled()) continue;
        Vector3 p = c->ClosestPoint(centre);
        // A closest point equal to the centre itself means the centre lies within this collider,
        // and no other one can be nearer.
        if (p == centre) {
            inside = true;
            break;
        }
        float d = (p - centre).sqrMagnitude();
        if (d < best) best = d, nearest = p;
    }
    // An earlier collider may already have moved `nearest` before the inside case was found.
    if (inside) nearest = com;
    const float distance = inside ? 0.0f : Vector3::Distance(nearest, centre);
    // Leaves before the wake request, so a body out of reach is not disturbed.
    if (radius > 0 && distance > radius) return;
    // With radius 4 and distance 1 the push keeps 0.75 of its force; a radius of 0 or less means
    // no fading.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // Only the direction uses the lowered centre; distance and falloff were measured from the real
    // one.
    Vector3 from = centre - Vector3::up() * upwardsModifier;
    Vector3 dir = (inside ? com - from : nearest - from).normalized();
    // With no direction to push in, as when the centre sits exactly on the centre of mass, the
    // push goes straight up.
    if (dir == Vector3::zero()) dir = Vector3::up();
    if (inside)
        AddAtCenter(dir * explosionForce * falloff, mode);
    else
        AddForceAtPosition(dir * explosionForce * falloff, nearest, mode);
    state_->wakeRequest = true;
}

void Rigidbody::WakeUp() {
    state_->wakeRequest = true;
}
void Rigidbody::Sleep() {
    // Only a request: IsSleeping reads Bullet's state and does not change with this call. Neither
    // request clears the other.
    state_->sleepRequest = true;
}
bool Rigidbody::IsSleeping() const {
    const auto& bs = *state_;
    // False while there is no Bullet body. A body that merely wants to deactivate still counts as
    // awake.
    return bs.rb && bs.rb->getActivationState() == ISLAND_SLEEPING;
}

UPFLOAT_REGISTER(Rigidbody, "Rigidbody") {
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
    t.Field("constraints", &Rigidbody::constraints);
    t.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
    t.Handler("WakeUp", &Rigidbody::WakeUp);
}

// Takes either an integer mask or a list of names, and writes `v` only on success, so a failed
// read leaves the old value.
bool FieldCodec<RigidbodyConstraints>::Read(RigidbodyConstraints& v, const nlohmann::json& j,
                                            ReadContext&, std::string& error) {
    static const std::pair<const char*, RigidbodyConstraints> names[] = {
        {"None", RigidbodyConstraints::None},
        {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
        {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
        {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
        {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
        {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
        {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
        {"FreezePosition", RigidbodyConstraints::FreezePosition},
        {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
        {"FreezeAll", RigidbodyConstraints::FreezeAll},
    };
    if (j.is_number_integer()) {
        int64_t n = j.get<int64_t>();
        // 126 covers bits 1 to 6, so 6 passes while 1 and 128 are refused. Unsigned values too
        // large for int64_t turn negative and are refused as well.
        if (n < 0 || (n & ~int64_t{126}) != 0) {
            error = "not a combination of freeze flags: " + JsonText::Brief(j);
            return false;
        }
        v = static_cast<RigidbodyConstraints>(n);
        return true;
    }
    if (!j.is_array()) {
        error = "expected a number or a list of freeze flag names, got " + JsonText::Brief(j);
        return false;
    }
    // An empty list gives None, and repeated names do no harm because flags are combined with OR.
    RigidbodyConstraints out = RigidbodyConstraints::None;
    for (size_t i = 0; i < j.size(); ++i) {
        bool known = false;
        if (j[i].is_string())
            for (const auto& [name, flag] : names)
                if (j[i].get<std::string>() == name) out = out | flag, known = true;
        // Entries that are not strings end up here too; the error gives the index, counted from 0.
        if (!known) {
            error = "[" + std::to_string(i) + "]: unknown freeze flag " + JsonText::Brief(j[i]);
            return false;
        }
    }
    v = out;
    return true;
}

}  // namespace Engine
