/*
 * Turns a collider's local shape and its object's transform into world-space answers: nearest
 * point, bounds and ray hits. Each geometry query asks ScaledShape() for the shape after world
 * scale, takes rotation and centre from the transform and branches on kind(), so a new shape needs
 * handling in each query as well as its own ScaledShape() and Validate(). These results are
 * computed afresh on each call; attachedRigidbody() and the destructor instead read state_, which
 * PhysicsWorld can reach as a friend.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

namespace {
Vector3 AxisVector(int axis) {
    return axis == 0 ? Vector3::right() : (axis == 2 ? Vector3::forward() : Vector3::up());
}

// Projects p on the line and clamps to the ends: a = (0,0,0), b = (4,0,0), p = (1,2,0) give t =
// 4/16 and the result (1,0,0). A zero-length segment, as in a capsule shrunk to a sphere, returns
// a instead of dividing by zero.
Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    float t = len2 > 0 ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
    return a + ab * t;
}

/// Smallest t >= 0 where origin + dir·t meets the sphere (dir unit length); false when missed.
bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float r, float& t) {
    Vector3 m = o - c;
    float b = Vector3::Dot(m, d);
    float cc = m.sqrMagnitude() - r * r;
    if (cc > 0 && b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    // The smaller root is the entry point; with the origin inside it is negative and clamps to 0.
    // From (-3,0,0) along +x at a unit sphere on the world origin, b = -3, cc = 8, disc = 1 and t
    // = 2.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}
}  // namespace

Collider::Collider() : state_(std::make_unique<PhysicsDetail::ColliderState>()) {}

// Defined here, where ColliderState is a complete type, as unique_ptr needs for deletion. An
// unregistered collider leaves PhysicsWorld alone.
Collider::~Collider() {
    if (state_->registered) PhysicsDetail::PhysicsWorld::I().Unregister(this);
}

void Collider::OnEnable() {
    PhysicsDetail::PhysicsWorld::I().Register(this);
}
void Collider::OnDisable() {
    PhysicsDetail::PhysicsWorld::I().Unregister(this);
}
void Collider::OnDestroy() {
    PhysicsDetail::PhysicsWorld::I().Unregister(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The cached body counts only while the collider is registered and not dirty; otherwise the
    // walk below starts at this object and stops at the nearest Rigidbody.
    if (state_->registered && !state_->dirty) return state_->body;
    // Not yet in the world (or about to be rebuilt): the owner it will get.
    for (const Transform* t = transform(); t; t = t->parent())
        if (Rigidbody* r = t->gameObject()->GetComponent<Rigidbody>()) return r;
    return nullptr;
}

Vector3 Collider::worldCenter() const {
    return transform()->TransformPoint(center);
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
    const Transform* t = transform();
    const Vector3 c = worldCenter();
    const Quaternion q = t->rotation();
    const Scaled s = ScaledShape(t->lossyScale());
    switch (kind()) {
        case ShapeKind::Sphere: {
            Vector3 d = position - c;
            float m = d.magnitude();
            if (m <= s.radius) return position;
            return c + d * (s.radius / m);
        }
        case ShapeKind::Box: {
            // Undoing the rotation makes the box axis-aligned, so each coordinate can be clamped
            // by itself: with h = (1,1,1), a local (3,0.5,-2) becomes (1,0.5,-1).
            Vector3 local = Quaternion::Inverse(q) * (position - c);
            Vector3 h = s.halfExtents;
            if (std::fabs(local.x) <= h.x && std::fabs(local.y) <= h.y && std::fabs(local.z) <= h.z)
                return position;
            Vector3 clamped{Mathf::Clamp(local.x, -h.x, h.x), Mathf::Clamp(local.y, -h.y, h.y),
                            Mathf::Clamp(local.z, -h.z, h.z)};
            return c + q * clamped;
        }
        case ShapeKind::Capsule: {
            Vector3 axis = q * AxisVector(s.axis) * s.halfHeight;
            Vector3 onAxis = ClosestOnSegment(position, c - axis, c + axis);
            Vector3 d = position - onAxis;
            float m = d.magnitude();
            if (m <= s.radius) return position;
            return onAxis + d * (s.radius / m);
        }
    }
    return position;
}

bool Collider::Contains(Vector3 position) const {
    // Relies on ClosestPoint() handing back its argument unchanged for a point inside; a
    // recomputed point could fail the comparison through rounding.
    return ClosestPoint(position) == position;
}

void Collider::GetWorldBounds(Vector3& min, Vector3& max) const {
    const Transform* t = transform();
    const Vector3 c = worldCenter();
    const Quaternion q = t->rotation();
    const Scaled s = ScaledShape(t->lossyScale());
    Vector3 ext;
    if (kind() == ShapeKind::Box) {
        for (int i = 0; i < 3; ++i) {
            // Each rotated half edge adds its absolute part on every world axis. A box with half
            // extents 1 turned 45° about y reaches 0.707 + 0.707 = 1.414 in x and z, and 1 in y.
            Vector3 axis = q * AxisVector(i) * s.halfExtents[i];
            ext += Vector3{std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)};
        }
    } else {
        Vector3 axis =
            kind() == ShapeKind::Capsule ? q * AxisVector(s.axis) * s.halfHeight : Vector3{};
        ext = Vector3{std::fabs(axis.x), std::fabs(axis.y), std::fabs(axis.z)} +
              Vector3::one() * s.radius;
    }
    min = c - ext;
    max = c + ext;
}

// distance is written only when true is returned; normal may be overwritten even by a hit then
// dropped for lying beyond maxDistance. The ray direction must have unit length, as RaySphere()
// assumes.
bool Collider::RaycastShape(const Ray& ray, float maxDistance, float& distance,
                            Vector3& normal) const {
    const Transform* t = transform();
    const Vector3 c = worldCenter();
    const Quaternion q = t->rotation();
    const Scaled s = ScaledShape(t->lossyScale());
    const Vector3 o = ray.origin, d = ray.direction;
    float best = Mathf::Infinity;
    switch (kind()) {
        case ShapeKind::Sphere: {
            if ((o - c).sqrMagnitude() <= s.radius * s.radius) return false;
            float hit;
            if (!RaySphere(o, d, c, s.radius, hit)) return false;
            best = hit;
            normal = (ray.GetPoint(hit) - c).normalized();
            break;
        }
        case ShapeKind::Box: {
            const Quaternion inv = Quaternion::Inverse(q);
            Vector3 lo = inv * (o - c), ld = inv * d, h = s.halfExtents;
            if (std::fabs(lo.x) <= h.x && std::fabs(lo.y) <= h.y && std::fabs(lo.z) <= h.z)
                return false;
            // Slab test: tmin is the latest entry and tmax the earliest exit, and the ray misses
            // once tmin passes tmax. For h = (1,1,1), lo = (-3,0,0), ld = (1,0,0), the x slab
            // gives t1 = 2, t2 = 4, so the distance is 2 and the local normal (-1,0,0).
            float tmin = 0, tmax = Mathf::Infinity;
            int axis = -1;
            float sign = 1;
            for (int i = 0; i < 3; ++i) {
                // Nearly parallel to this pair of faces: there is no usable crossing time, and the
                // ray can hit only if it already runs between them.
                if (std::fabs(ld[i]) < 1e-12f) {
                    if (lo[i] < -h[i] || lo[i] > h[i]) return false;
                    continue;
                }
                float t1 = (-h[i] - lo[i]) / ld[i], t2 = (h[i] - lo[i]) / ld[i];
                float sgn = -1;
                // A ray going towards the negative side enters through the positive face, so the
                // times swap and the normal flips.
                if (t1 > t2) std::swap(t1, t2), sgn = 1;
                if (t1 > tmin) tmin = t1, axis = i, sign = sgn;
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
            // No face was entered at a positive time, so there is no index for the normal.
            if (axis < 0) return false;
            best = tmin;
            Vector3 n;
            n[axis] = sign;
            normal = q * n;
            break;
        }
        case ShapeKind::Capsule: {
            Vector3 axisDir = q * AxisVector(s.axis);
            Vector3 a = c - axisDir * s.halfHeight, b = c + axisDir * s.halfHeight;
            if ((o - ClosestOnSegment(o, a, b)).sqrMagnitude() <= s.radius * s.radius) return false;
            // Side of the cylinder.
            Vector3 m = o - a;
            float len = 2 * s.halfHeight;
            Vector3 dPerp = d - axisDir * Vector3::Dot(d, axisDir);
            Vector3 mPerp = m - axisDir * Vector3::Dot(m, axisDir);
            float A = dPerp.sqrMagnitude(), B = 2 * Vector3::Dot(dPerp, mPerp),
                  C = mPerp.sqrMagnitude() - s.radius * s.radius;
            // A near zero means the ray runs along the axis, where just the end caps can be hit.
            if (A > 1e-12f) {
                float disc = B * B - 4 * A * C;
                if (disc >= 0) {
                    float hit = (-B - std::sqrt(disc)) / (2 * A);
                    // The quadratic describes an endless cylinder, so a hit counts only between
                    // the end centres, 0 to len from a.
                    float along = Vector3::Dot(m + d * hit, axisDir);
                    if (hit >= 0 && along >= 0 && along <= len) {
                        best = hit;
                        Vector3 p = ray.GetPoint(hit);
                        normal = (p - (a + axisDir * along)).normalized();
                    }
                }
            }
            // Both end spheres are tried whole. The half inside the capsule cannot win, as a ray
            // from outside crosses the real surface earlier.
            for (Vector3 cap : {a, b}) {
                float hit;
                if (RaySphere(o, d, cap, s.radius, hit) && hit < best) {
                    best = hit;
                    normal = (ray.GetPoint(hit) - cap).normalized();
                }
            }
            if (best == Mathf::Infinity) return false;
            break;
        }
    }
    if (best > maxDistance) return false;
    distance = best;
    return true;
}

// ---- shapes ----------------------------------------------------------------------------------

namespace {
float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}
// v > 0 is false for NaN, and isfinite() turns away infinity. error is written only on failure.
bool Positive(float v, const char* field, std::string& error) {
    if (v > 0 && std::isfinite(v)) return true;
    error = std::string(field) + ": must be positive, got " + std::to_string(v);
    return false;
}
}  // namespace

Collider::Scaled BoxCollider::ScaledShape(Vector3 k) const {
    Scaled s;
    s.halfExtents = {std::fabs(size.x * k.x) * 0.5f, std::fabs(size.y * k.y) * 0.5f,
                     std::fabs(size.z * k.z) * 0.5f};
    return s;
}
bool BoxCollider::Validate(std::string& error) {
    return Positive(size.x, "size", error) && Positive(size.y, "size", error) &&
           Positive(size.z, "size", error);
}

Collider::Scaled SphereCollider::ScaledShape(Vector3 k) const {
    Scaled s;
    // The largest scale factor keeps the shape round: radius 0.5 at scale (1,2,3) gives 1.5.
    s.radius = std::fabs(radius) * MaxAbs(MaxAbs(k.x, k.y), k.z);
    return s;
}
bool SphereCollider::Validate(std::string& error) {
    return Positive(radius, "radius", error);
}

Collider::Scaled CapsuleCollider::ScaledShape(Vector3 k) const {
    Scaled s;
    s.axis = direction == 0 ? 0 : (direction == 2 ? 2 : 1);
    float along = std::fabs(k[s.axis]);
    float across =
        s.axis == 0 ? MaxAbs(k.y, k.z) : (s.axis == 1 ? MaxAbs(k.x, k.z) : MaxAbs(k.x, k.y));
    s.radius = std::fabs(radius) * across;
    // height counts the caps, so the radius comes off the half length. Radius 0.5 and height 2
    // along y give 0.5 at scale 1; at scale (2,1,1) the radius grows to 1 and 1 - 1 = 0 leaves a
    // sphere.
    s.halfHeight = std::max(0.0f, std::fabs(height) * along * 0.5f - s.radius);
    return s;
}
bool CapsuleCollider::Validate(std::string& error) {
    if (!Positive(radius, "radius", error) || !Positive(height, "height", error)) return false;
    if (direction < 0 || direction > 2) {
        error = "direction: must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(direction);
        return false;
    }
    return true;
}

UPFLOAT_REGISTER(Collider, "Collider") {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("friction", &Collider::friction);
    t.Field("bounciness", &Collider::bounciness);
    t.Field("center", &Collider::center);
}
UPFLOAT_REGISTER(BoxCollider, "BoxCollider") {
    t.Base<Collider>();
    t.Field("size", &BoxCollider::size);
}
UPFLOAT_REGISTER(SphereCollider, "SphereCollider") {
    t.Base<Collider>();
    t.Field("radius", &SphereCollider::radius);
}
UPFLOAT_REGISTER(CapsuleCollider, "CapsuleCollider") {
    t.Base<Collider>();
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

}  // namespace Engine
