/*
 * Spawns, moves and ages particles on the CPU. Awake seeds a system's random generator, and Play
 * starts a cycle that Update advances through Simulate. Simulate first ages and moves the living
 * particles, then emits new ones from the bursts and the steady rate, both by way of Spawn. Two
 * flags carry the state: emitting_ while a cycle runs, and playing_ until the last particle has
 * gone too. Play, Stop, Clear and IsAlive can reach the systems of child objects through one
 * shared list.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Registry.h"
#include "engine/render/StructCodec.h"

namespace Engine {

namespace {
// Effects draw from their own generators so that they never shift the game's random draws;
// seeds follow creation order, so runs repeat exactly.
uint32_t nextSeed = 1;
// Its single static instance adds the hook at start-up; after a reset, the first system to wake
// gets seed 1 again.
struct Hooks {
    Hooks() {
        World::AddHook(Stage::Reset, [] { nextSeed = 1; });
    }
};
const Hooks hooks;

const std::vector<detail::StructField<ParticleBurst>>& BurstFields() {
    static const std::vector<detail::StructField<ParticleBurst>> f = {
        detail::Member("time", &ParticleBurst::time),
        detail::Member("count", &ParticleBurst::count)};
    return f;
}

template <class T>
T Keyed(const std::vector<T>& keys, float f, T none) {
    if (keys.empty()) return none;
    if (keys.size() == 1) return keys[0];
    // Keys are spread evenly over 0 to 1. With three keys, 0.75 gives x = 1.5, halfway between the
    // second and third. The cap on i keeps i + 1 in range at f = 1, where t becomes 1 and the last
    // key is returned.
    float x = Mathf::Clamp01(f) * static_cast<float>(keys.size() - 1);
    size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
    float t = x - static_cast<float>(i);
    if constexpr (std::is_same_v<T, Color>)
        return Color::Lerp(keys[i], keys[i + 1], t);
    else
        return keys[i] + (keys[i + 1] - keys[i]) * t;
}
}  // namespace

bool FieldCodec<ParticleBurst>::Read(ParticleBurst& v, const nlohmann::json& j, ReadContext& ctx,
                                     std::string& error) {
    // Reading into b first means a failed or refused burst leaves v unchanged.
    ParticleBurst b;
    if (!detail::ReadStruct(b, j, ctx, BurstFields(), {}, error)) return false;
    if (b.count < 0 || b.time < 0) {
        error = "a burst needs a time and a count of 0 or more";
        return false;
    }
    v = b;
    return true;
}

nlohmann::json FieldCodec<ParticleBurst>::Write(const ParticleBurst& v) {
    return detail::WriteStruct(v, BurstFields());
}

float ParticleSystem::Random01() {
    // An xorshift step. The upper 24 bits fit a float exactly, so the result can be 0 but never
    // reaches 1.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Awake() {
    rng_ = nextSeed++ * 0x9E3779B9u ^ 0x5bd1e995u;
    // A state of 0 would stay 0 through the shifts in Random01 and give the same number for ever.
    if (rng_ == 0) rng_ = 1;
    // Room for a typical effect up front, so steady emission does not allocate; a cap set far
    // higher in content grows the buffer only as particles are really born.
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 1024)));
}

void ParticleSystem::OnEnable() {
    EnabledList<ParticleSystem>::Add(this);
    // Starts this system alone; children follow their own playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    EnabledList<ParticleSystem>::Remove(this);
    Stop(false, true);
}

void ParticleSystem::Update() {
    // A deltaTime of 0 changes nothing, since Simulate returns at once.
    Simulate(Time::deltaTime);
}

namespace {
/// `GetComponentsInChildren` into a kept list: the systems on active objects, depth first.
void CollectSystems(const GameObject* go, std::vector<ParticleSystem*>& out) {
    // An inactive object ends the walk for its whole branch. Templates are let through although
    // they are not active.
    if (!go->activeInHierarchy() && !go->isTemplate()) return;
    for (size_t i = 0, n = go->componentCount(); i < n; ++i) {
        Component* c = go->componentAt(i);
        if (c && !c->IsDestroyed())
            if (auto* p = dynamic_cast<ParticleSystem*>(c)) out.push_back(p);
    }
    const Transform* t = go->transform();
    for (size_t i = 0, n = t->childCount(); i < n; ++i)
        if (const Transform* child = t->GetChild(i)) CollectSystems(child->gameObject(), out);
}
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::Systems(bool withChildren) const {
    // One list for every system: a gem plays and stops its effect in play, and nothing that
    // walks it calls out.
    static std::vector<ParticleSystem*> systems;
    // The next call overwrites the list, so a caller must finish its loop before anything calls
    // Systems again.
    systems.clear();
    if (withChildren)
        CollectSystems(gameObject(), systems);
    else
        systems.push_back(const_cast<ParticleSystem*>(this));
    return systems;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Systems(withChildren)) {
        // Repeated calls do not restart a running cycle. A system that has finished emitting but
        // still has particles does start a new one and keeps the old particles.
        if (p->playing_ && p->emitting_) continue;
        p->playing_ = p->emitting_ = true;
        p->cycleTime_ = 0;
        p->emitDebt_ = 0;
        p->delayLeft_ = std::max(0.0f, p->startDelay);
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    for (ParticleSystem* p : Systems(withChildren)) {
        // Without clear, the living particles stay and Simulate goes on ageing them, so IsAlive
        // remains true until they are gone.
        p->playing_ = p->emitting_ = false;
        if (clear) p->particles_.clear();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Systems(withChildren)) p->particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (playing_ || !particles_.empty()) return true;
    if (!withChildren) return false;
    for (ParticleSystem* p : Systems(true))
        if (p->playing_ || !p->particles_.empty()) return true;
    return false;
}

void ParticleSystem::Emit(int count) {
    // Works without Play and ignores the start delay; only maxParticles limits it.
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // A random direction: uniform on the sphere.
    float z = Random01() * 2.0f - 1.0f, a = Random01() * 2.0f * Mathf::PI;
    float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vector3 dir{s * std::cos(a), z, s * std::sin(a)};
    Vector3 pos;
    switch (shape) {
        case ParticleShape::Sphere:
            // The cube root spreads the points evenly through the volume: a draw of 0.5 lands at
            // 0.79 of the radius, inside which half the volume lies.
            pos = dir * (radius * std::cbrt(Random01()));
            break;
        case ParticleShape::Hemisphere:
            dir.y = std::fabs(dir.y);
            pos = dir * (radius * std::cbrt(Random01()));
            break;
        case ParticleShape::Cone: {
            float cosMax = std::cos(Mathf::Clamp(angle, 0.0f, 90.0f) * Mathf::Deg2Rad);
            // Directions are uniform over the cap around +y, with angle measured from the axis. At
            // 60 degrees cosMax is 0.5, so cy lies between 0.5 and 1.
            float cy = 1.0f - Random01() * (1.0f - cosMax), b = Random01() * 2.0f * Mathf::PI;
            float sr = std::sqrt(std::max(0.0f, 1.0f - cy * cy));
            dir = {sr * std::cos(b), cy, sr * std::sin(b)};
            // Start points fill a flat disc, where the square root plays the part the cube root
            // has in a sphere.
            float rr = radius * std::sqrt(Random01()), c = Random01() * 2.0f * Mathf::PI;
            pos = {rr * std::cos(c), 0, rr * std::sin(c)};
            break;
        }
        case ParticleShape::Point:
            break;
    }
    Particle p;
    // World-space particles take the object's position and rotation once, at birth, and no longer
    // follow it. Others stay in the object's space.
    if (worldSpace) {
        Quaternion r = transform()->rotation();
        p.position = transform()->position() + r * pos;
        p.velocity = r * dir * Range(startSpeed);
    } else {
        p.position = pos;
        p.velocity = dir * Range(startSpeed);
    }
    p.lifetime = std::max(0.01f, Range(startLifetime));
    p.size = Range(startSize);
    // With three colours a draw of 0.7 gives 2.1 and so the last one. The cap guards against the
    // product rounding up to the size of the list.
    p.color = startColors.empty()
                  ? Color::white()
                  : startColors[std::min(
                        startColors.size() - 1,
                        static_cast<size_t>(Random01() * static_cast<float>(startColors.size())))];
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;
    // Age and move what lives.
    Vector3 g = Vector3::down() * (9.81f * gravityModifier);
    // Local particles move in the object's axes, so gravity is turned into them to keep pulling
    // down in the world.
    if (!worldSpace) g = Quaternion::Inverse(transform()->rotation()) * g;
    // Drag 2 over 0.1 s keeps 0.8 of the speed. The floor of 0 stops a long step from reversing
    // the motion.
    const float keep = std::max(0.0f, 1.0f - drag * seconds);
    // Survivors are packed to the front in their order; w never passes i, so nothing is
    // overwritten before it is read.
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + g * seconds) * keep;
        p.position += p.velocity * seconds;
        particles_[w++] = p;
    }
    particles_.resize(w);

    if (emitting_) {
        float dt = seconds;
        if (delayLeft_ > 0) {
            // The part of the step left after the delay still emits: a delay of 0.3 s in a step of
            // 0.5 s leaves 0.2 s.
            float used = std::min(delayLeft_, dt);
            delayLeft_ -= used;
            dt -= used;
        }
        // With a cycle of 0 a looping system would take steps of 0 and never use up dt.
        const float cycle = std::max(0.001f, duration);
        while (dt > 0 && emitting_) {
            // A step is cut where the cycle ends. With a cycle of 1 s at 0.9 s, a dt of 0.3 runs
            // 0.1 s to the end and 0.2 s of the next cycle.
            float step = std::min(dt, cycle - cycleTime_);
            float from = cycleTime_, to = cycleTime_ + step;
            // The start of the interval is included and its end is not, so a burst on the border
            // of two steps fires once. The last step of a cycle includes its end, or a burst timed
            // exactly there would be missed.
            for (const ParticleBurst& b : bursts)
                if (b.time >= from &&
                    (b.time < to || (to >= cycle && b.time <= cycle && b.time >= from)))
                    Emit(b.count);
            // Fractions carry over between frames: a rate of 50 adds 0.8 in 16 ms, so the second
            // such frame reaches 1.6, spawns one and keeps 0.6. The debt is paid even when Spawn
            // finds the system full, so no backlog builds up.
            emitDebt_ += rateOverTime * step;
            while (emitDebt_ >= 1.0f) {
                Spawn();
                emitDebt_ -= 1.0f;
            }
            cycleTime_ = to;
            dt -= step;
            if (cycleTime_ >= cycle) {
                if (looping)
                    cycleTime_ = 0;
                else
                    emitting_ = false;
            }
        }
    }
    // A one-shot effect counts as playing until its last particle has died.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorAt(float lifeFraction) const {
    return Keyed(colorOverLifetime, lifeFraction, Color::white());
}
float ParticleSystem::SizeAt(float lifeFraction) const {
    // Sizes 1 and 0 give 0.75 at a fraction of 0.25; without keys the factor stays 1.
    return Keyed(sizeOverLifetime, lifeFraction, 1.0f);
}

UPFLOAT_REGISTER(ParticleSystem, "ParticleSystem") {
    t.Field("duration", &ParticleSystem::duration);
    t.Field("looping", &ParticleSystem::looping);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("startDelay", &ParticleSystem::startDelay);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startColors", &ParticleSystem::startColors);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("drag", &ParticleSystem::drag);
    t.Field("worldSpace", &ParticleSystem::worldSpace);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("rateOverTime", &ParticleSystem::rateOverTime);
    t.Field("bursts", &ParticleSystem::bursts);
    t.Field("shape", &ParticleSystem::shape);
    t.Field("radius", &ParticleSystem::radius);
    t.Field("angle", &ParticleSystem::angle);
    t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    t.Field("material", &ParticleSystem::material);
    t.Field("additive", &ParticleSystem::additive);
}

}  // namespace Engine
