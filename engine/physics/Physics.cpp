/*
 * Holds the global physics settings and answers ray and sphere queries. A query syncs the world,
 * gets coarse candidates from PhysicsWorld, drops those that Passes() refuses and lets the
 * collider's own geometry decide; the survivors land in FoundScratch(), from which the public
 * methods build their results. The scratch lists are static and shared, so results must be copied
 * out before another query starts, and two threads must not query at once. Settings live in S(),
 * and a load replaces them only once the whole text has passed its checks.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

using PhysicsDetail::PhysicsWorld;
using PhysicsDetail::S;
using PhysicsDetail::ToBt;

namespace PhysicsDetail {
// Created on first call, so code that runs during static initialisation can use it too.
Settings& S() {
    static Settings s;
    return s;
}
}  // namespace PhysicsDetail

namespace {

bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && S().queriesHitTriggers);
}

// The mask is tested against the layer of the collider's own object, not that of its body.
bool Passes(const Collider* c, int32_t mask, bool triggers) {
    if (!c || c->IsDestroyed()) return false;
    if (c->isTrigger && !triggers) return false;
    return LayerMask(mask).Contains(c->gameObject()->layer);
}

std::vector<Collider*>& Candidates() {
    static std::vector<Collider*> v;
    return v;
}

struct Found {
    float distance;
    InstanceId id;
    Collider* collider;
    Vector3 normal;
};
std::vector<Found>& FoundScratch() {
    static std::vector<Found> v;
    return v;
}
// The instance id breaks ties, so equally distant hits come out in the same order whatever order
// the candidates arrive in.
bool Nearer(const Found& a, const Found& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.id < b.id;
}

/// Every collider the ray hits, unsorted, into FoundScratch().
void RayHits(const Ray& ray, float maxDistance, int32_t layerMask, QueryTriggerInteraction q) {
    auto& found = FoundScratch();
    found.clear();
    // Written as a negated comparison so that NaN fails along with negative values.
    if (!(maxDistance >= 0)) return;
    maxDistance = std::min(maxDistance, Physics::MaxRayDistance);
    if (ray.direction == Vector3::zero()) return;
    auto& w = PhysicsWorld::I();
    w.Sync(false);
    const bool triggers = HitsTriggers(q);
    auto& cand = Candidates();
    w.CollidersOnRay(ToBt(ray.origin), ToBt(ray.GetPoint(maxDistance)), cand);
    for (Collider* c : cand) {
        if (!Passes(c, layerMask, triggers)) continue;
        float d;
        Vector3 n;
        if (c->RaycastShape(ray, maxDistance, d, n)) found.push_back({d, c->GetInstanceID(), c, n});
    }
}

RaycastHit MakeHit(const Ray& ray, const Found& f) {
    RaycastHit h;
    h.distance = f.distance;
    h.point = ray.GetPoint(f.distance);
    h.normal = f.normal;
    h.collider = f.collider;
    h.rigidbody = f.collider->attachedRigidbody();
    // For a compound, collider names the part that was hit while transform is that of the body
    // carrying it.
    h.transform = h.rigidbody ? h.rigidbody->transform() : f.collider->transform();
    return h;
}

/// Colliders touching the sphere, nearest first, into FoundScratch().
void SphereHits(Vector3 centre, float radius, int32_t layerMask, QueryTriggerInteraction q) {
    auto& found = FoundScratch();
    found.clear();
    if (!(radius >= 0)) return;
    auto& w = PhysicsWorld::I();
    w.Sync(false);
    const bool triggers = HitsTriggers(q);
    auto& cand = Candidates();
    btVector3 r(radius, radius, radius);
    // The box reaches 1.73 times the radius at its corners, so it can bring in colliders the
    // sphere does not touch; the distance check below drops them. A collider holding the centre
    // has distance 0 and sorts first, which also makes radius 0 a usable point query.
    w.CollidersInBox(ToBt(centre) - r, ToBt(centre) + r, cand);
    for (Collider* c : cand) {
        if (!Passes(c, layerMask, triggers)) continue;
        float d = Vector3::Distance(c->ClosestPoint(centre), centre);
        if (d <= radius) found.push_back({d, c->GetInstanceID(), c, {}});
    }
    std::sort(found.begin(), found.end(), Nearer);
}

int LayerByName(const nlohmann::json& j, std::string& error) {
    if (j.is_number_integer()) {
        const int64_t l = j.get<int64_t>();
        // An unsigned value above the int64_t range wraps when read into l: 18446744073709551615
        // becomes -1. It is therefore range-checked as uint64_t, and only signed values are
        // checked through l.
        if (!j.is_number_unsigned() && l >= 0 && l < 32) return static_cast<int>(l);
        if (j.is_number_unsigned() && j.get<uint64_t>() < 32) return static_cast<int>(l);
    } else if (j.is_string()) {
        int l = Layers::NameToLayer(j.get<std::string>());
        if (l >= 0) return l;
    }
    error = "unknown layer " + JsonText::Brief(j);
    return -1;
}

}  // namespace

Vector3 Physics::gravity() {
    return S().gravity;
}
void Physics::SetGravity(Vector3 value) {
    S().gravity = value;
}
int Physics::substeps() {
    return S().substeps;
}
void Physics::SetSubsteps(int value) {
    // Out-of-range values are clamped here, 0 to 1 and 50 to 16, whereas a settings file holding
    // them is refused.
    S().substeps = std::clamp(value, 1, 16);
}
bool Physics::queriesHitTriggers() {
    return S().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool value) {
    S().queriesHitTriggers = value;
}
void Physics::SyncTransforms() {
    PhysicsWorld::I().Sync(false);
}

int Physics::BodyCount() {
    return PhysicsWorld::I().bodyCount();
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // A layer outside 0 to 31 has no row, and shifting by 32 or more is undefined, so such a pair
    // reads as ignored.
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return ((S().collides[static_cast<size_t>(a)] >> b) & 1u) == 0;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // A set bit means the two layers collide. Both rows change to keep the table symmetric:
    // ignoring 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
    auto set = [ignore](uint32_t& row, int bit) {
        if (ignore)
            row &= ~(1u << bit);
        else
            row |= 1u << bit;
    };
    set(S().collides[static_cast<size_t>(a)], b);
    set(S().collides[static_cast<size_t>(b)], a);
}

// LoadSettingsFromText() repeats these values as defaults for absent fields; change both together.
void Physics::ResetSettings() {
    auto& s = S();
    s.collides.fill(0xFFFFFFFFu);
    // SetGravity() changes gravity alone, so loadedGravity keeps the value from the last load or
    // reset.
    s.gravity = s.loadedGravity = {0, -9.81f, 0};
    s.substeps = 4;
    s.queriesHitTriggers = true;
    Layers::ResetNames();
}

// A missing file is no error and leaves S() as it is.
bool Physics::LoadSettings(std::string& error) {
    std::string text;
    bool found = false;
    if (!Assets::ReadOptional("settings/physics.json", text, found, error)) return false;
    if (!found) return true;  // no file: the defaults
    return LoadSettingsFromText(text, "settings/physics.json", error);
}

bool Physics::LoadSettingsFromText(const std::string& text, const std::string& source,
                                   std::string& error) {
    auto fail = [&](const std::string& what) {
        error = source + ": " + JsonText::Short(what);  // names from the file may be long
        return false;
    };
    nlohmann::json j;
    if (std::string e; !JsonText::Parse(text, j, e)) return fail(e);
    if (!j.is_object()) return fail("not a JSON object");
    // Unknown keys are refused, so a misspelt setting is reported instead of quietly ignored; a
    // new setting must be added to this list.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "layers" && it.key() != "ignoreCollisions" && it.key() != "gravity" &&
            it.key() != "substeps" && it.key() != "queriesHitTriggers")
            return fail("unknown field \"" + it.key() + "\"");

    // Everything is checked before anything is applied, so a bad file changes nothing.
    std::array<std::string, Layers::Count> names;
    // Without a layers field the current names stay, unlike the other fields, which fall back to
    // defaults.
    for (int i = 0; i < Layers::Count; ++i) names[static_cast<size_t>(i)] = Layers::LayerToName(i);
    if (j.contains("layers")) {
        const auto& l = j["layers"];
        if (!l.is_array() || l.size() > 32)
            return fail("layers: expected a list of at most 32 names");
        // A given list replaces all names, leaving layers past its end unnamed. Empty names may
        // repeat; others must be unique, since pairs look layers up by name.
        names = {};
        for (size_t i = 0; i < l.size(); ++i) {
            if (!l[i].is_string())
                return fail("layers[" + std::to_string(i) + "]: expected a name");
            names[i] = l[i].get<std::string>();
            for (size_t k = 0; k < i; ++k)
                if (!names[i].empty() && names[k] == names[i])
                    return fail("layers[" + std::to_string(i) + "]: \"" + names[i] +
                                "\" is already layer " + std::to_string(k));
        }
    }
    Vector3 g = {0, -9.81f, 0};
    if (j.contains("gravity")) {
        float f[3];
        if (std::string e; !detail::ReadFloats(j["gravity"], f, 3, e))
            return fail("gravity: expected [x, y, z] of finite numbers (" + e + ")");
        g = {f[0], f[1], f[2]};
    }
    int substepCount = 4;
    if (j.contains("substeps")) {
        if (std::string e; !detail::ReadNumber(substepCount, j["substeps"], e) ||
                           substepCount < 1 || substepCount > 16)
            return fail("substeps: expected an integer from 1 to 16");
    }
    bool hitTriggers = true;
    if (j.contains("queriesHitTriggers")) {
        if (!j["queriesHitTriggers"].is_boolean())
            return fail("queriesHitTriggers: expected true or false");
        hitTriggers = j["queriesHitTriggers"].get<bool>();
    }
    // Layer names of the pairs are read against the new names.
    auto oldNames = names;
    for (int i = 0; i < Layers::Count; ++i)
        oldNames[static_cast<size_t>(i)] = Layers::LayerToName(i);
    // LayerByName() needs the new names installed before the pairs are checked. From here on, each
    // failing return must put oldNames back first.
    Layers::SetNames(names);
    std::array<uint32_t, 32> collides;
    collides.fill(0xFFFFFFFFu);
    if (j.contains("ignoreCollisions")) {
        const auto& pairs = j["ignoreCollisions"];
        if (!pairs.is_array()) {
            Layers::SetNames(oldNames);
            return fail("ignoreCollisions: expected a list of [layer, layer] pairs");
        }
        for (size_t i = 0; i < pairs.size(); ++i) {
            const auto& p = pairs[i];
            std::string e;
            int a = -1, b = -1;
            // A failure leaves a or b at -1 with the reason in e; the second layer is looked up
            // only if the first was found.
            if (!p.is_array() || p.size() != 2)
                e = "expected [layer, layer]";
            else if ((a = LayerByName(p[0], e)) >= 0)
                b = LayerByName(p[1], e);
            if (a < 0 || b < 0) {
                Layers::SetNames(oldNames);
                return fail("ignoreCollisions[" + std::to_string(i) + "]: " + e);
            }
            collides[static_cast<size_t>(a)] &= ~(1u << b);
            collides[static_cast<size_t>(b)] &= ~(1u << a);
        }
    }
    auto& s = S();
    s.collides = collides;
    s.gravity = s.loadedGravity = g;
    s.substeps = substepCount;
    s.queriesHitTriggers = hitTriggers;
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RayHits(ray, maxDistance, layerMask, triggers);
    auto& found = FoundScratch();
    if (found.empty()) return false;
    // Only the nearest hit is wanted, so a linear scan does instead of a sort. hit is left alone
    // on a miss.
    hit = MakeHit(ray, *std::min_element(found.begin(), found.end(), Nearer));
    return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int32_t layerMask, QueryTriggerInteraction triggers) {
    // Refused before a Ray is built from a vector that has no direction.
    if (direction.sqrMagnitude() == 0) return false;
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    RayHits(ray, maxDistance, layerMask, triggers);
    auto& found = FoundScratch();
    // RayHits() leaves its list unsorted, while SphereHits() sorts its own.
    std::sort(found.begin(), found.end(), Nearer);
    std::vector<RaycastHit> out;
    out.reserve(found.size());
    for (const Found& f : found) out.push_back(MakeHit(ray, f));
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    SphereHits(position, radius, layerMask, triggers);
    std::vector<Collider*> out;
    out.reserve(FoundScratch().size());
    for (const Found& f : FoundScratch()) out.push_back(f.collider);
    return out;
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, Collider** results, int capacity,
                                   int32_t layerMask, QueryTriggerInteraction triggers) {
    if (!results || capacity <= 0) return 0;
    SphereHits(position, radius, layerMask, triggers);
    // The list is sorted, so a small array gets the nearest colliders. The result counts what was
    // written, not what was found: 5 hits with capacity 3 return 3. Entries past n keep their old
    // contents.
    int n = std::min(capacity, static_cast<int>(FoundScratch().size()));
    for (int i = 0; i < n; ++i) results[i] = FoundScratch()[static_cast<size_t>(i)].collider;
    return n;
}

}  // namespace Engine
