#pragma once
// Value types of the physics area: force modes, body settings and what queries and contacts
// report. Plain data; nothing here touches the solver.
#include <cstdint>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

/// How AddForce reads its vector: Force (N, spread over the step), Acceleration (m/s², spread),
/// Impulse (N·s, at once), VelocityChange (m/s, at once, ignoring mass).
enum class ForceMode : uint8_t { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

enum class CollisionDetectionMode : uint8_t {
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3
};

/// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction : uint8_t { UseGlobal = 0, Ignore = 1, Collide = 2 };

/// Axes a body may not move or turn along (bit flags, combinable).
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) ==
           static_cast<uint32_t>(flag);
}

/// What a ray hit.
struct RaycastHit {
    Vector3 point;       ///< world hit point (m)
    Vector3 normal;      ///< world surface normal at the hit, unit length
    float distance = 0;  ///< from the ray origin (m)
    Collider* collider = nullptr;
    /// The body the collider belongs to, or null for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// The rigidbody's transform when there is one, else the collider's.
    Transform* transform = nullptr;
};

struct ContactPoint {
    Vector3 point;         ///< world point (m)
    Vector3 normal;        ///< world normal pointing from the other collider towards this one
    float separation = 0;  ///< negative when penetrating (m)
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A contact as the receiving side sees it.
struct Collision {
    /// Velocity of this side minus the other at the first contact point, taken before the
    /// solver of the step that made the contact (m/s).
    Vector3 relativeVelocity;
    Collider* collider = nullptr;    ///< the other collider
    Rigidbody* rigidbody = nullptr;  ///< the other collider's body, or null
    Transform* transform = nullptr;  ///< the other body's transform, else the other collider's
    GameObject* gameObject = nullptr;
    std::vector<ContactPoint> contacts;
};

template <>
struct EnumNames<ForceMode> {
    static constexpr const char* names[] = {"Force", "Impulse", "VelocityChange",
                                            "",      "",        "Acceleration"};
};
template <>
struct EnumNames<CollisionDetectionMode> {
    static constexpr const char* names[] = {"Discrete", "Continuous", "ContinuousDynamic",
                                            "ContinuousSpeculative"};
};

/// Constraints in content: a number, or a list of flag names ("FreezePositionZ", "FreezeRotation").
template <>
struct FieldCodec<RigidbodyConstraints> {
    static bool Read(RigidbodyConstraints& v, const nlohmann::json& j, ReadContext&,
                     std::string& error);
    static nlohmann::json Write(RigidbodyConstraints v) { return static_cast<uint32_t>(v); }
    static void VisitRefs(RigidbodyConstraints&, const std::function<void(RefBase&)>&) {}
};

}  // namespace Engine
