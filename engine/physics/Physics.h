#pragma once
// Physics: the world's settings (gravity, layer collision matrix) and its queries. Queries see
// the poses of transforms moved by code since the last step.
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace Engine {

class Collider;

class Physics {
public:
    /// Every layer but 2 ("Ignore Raycast").
    static constexpr int32_t DefaultRaycastLayers = ~(1 << 2);
    static constexpr int32_t AllLayers = ~0;
    /// Rays without a length end here (m).
    static constexpr float MaxRayDistance = 1000.0f;

    /// World gravity (m/s²); a change reaches every body, sleeping ones included.
    static Vector3 gravity();
    static void SetGravity(Vector3 value);

    /// Reads layer names, the collision matrix, gravity and substeps from
    /// `<assets>/settings/physics.json`; a missing file keeps the defaults. False with `error`
    /// naming the file and the fault.
    static bool LoadSettings(std::string& error);
    /// Same, from JSON text (`source` names it in errors).
    static bool LoadSettingsFromText(const std::string& text, const std::string& source,
                                     std::string& error);
    /// Back to the defaults: default layer names, every layer colliding, gravity (0, -9.81, 0).
    static void ResetSettings();

    /// Whether colliders on layers a and b never touch: true for an ignored pair, and for a
    /// layer outside 0..31.
    static bool GetIgnoreLayerCollision(int a, int b);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    /// Solver substeps inside one physics step (1 = none).
    static int substeps();
    static void SetSubsteps(int value);

    /// Nearest hit along the ray within maxDistance (clamped to MaxRayDistance) on layers of
    /// `layerMask`; colliders the ray starts inside are not hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The same from an origin along a direction (any length; a zero direction hits nothing).
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity,
                        int32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = Mathf::Infinity,
        int32_t layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders touching the sphere, nearest first (by distance from the centre to each).
    static std::vector<Collider*> OverlapSphere(
        Vector3 position, float radius, int32_t layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The nearest `capacity` colliders touching the sphere into `results`; returns how many.
    static int OverlapSphereNonAlloc(
        Vector3 position, float radius, Collider** results, int capacity,
        int32_t layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Whether queries hit triggers when asked with UseGlobal (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    /// Brings the physics world up to date with the components now, as a query does: what is new
    /// is built where it stands, what code moved is moved.
    static void SyncTransforms();

    /// Bodies, colliders and joints currently in the world (tests, bench).
    static int BodyCount();
};

}  // namespace Engine
