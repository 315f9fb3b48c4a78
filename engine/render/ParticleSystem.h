#pragma once
// ParticleSystem: bursts and continuous emission of small soft sprites (pops, sparkles, dust).
// Simulated in scaled time in its Update, so it runs the same headless; drawing is the
// renderer's business. Play, Stop and Clear reach the systems on child objects too unless told
// otherwise, so one call plays a whole effect.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace Engine {

/// `count` particles emitted at `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    bool operator==(const ParticleBurst&) const = default;
};

template <>
struct FieldCodec<ParticleBurst> {
    static bool Read(ParticleBurst& v, const nlohmann::json& j, ReadContext& ctx,
                     std::string& error);
    static nlohmann::json Write(const ParticleBurst& v);
    static void VisitRefs(ParticleBurst&, const std::function<void(RefBase&)>&) {}
};

/// Where new particles start and which way they fly.
enum class ParticleShape : uint8_t { Sphere, Hemisphere, Cone, Point };
template <>
struct EnumNames<ParticleShape> {
    static constexpr const char* names[] = {"sphere", "hemisphere", "cone", "point"};
};

struct Particle {
    Vector3 position;             ///< world space (local space when not simulating in world space)
    Vector3 velocity;             ///< m/s
    float age = 0, lifetime = 1;  ///< s
    float size = 0.2f;            ///< start diameter (m)
    Color color;                  ///< start colour
};

class ParticleSystem : public Component {
public:
    // Main settings
    float duration = 1.0f;              ///< length of one emission cycle (s)
    bool looping = false;               ///< start a new cycle after each one
    bool playOnAwake = true;            ///< play when first enabled
    float startDelay = 0;               ///< seconds between Play and the first emission
    Vector2 startLifetime{0.6f, 1.0f};  ///< random range (s)
    Vector2 startSpeed{2.0f, 4.0f};     ///< random range (m/s)
    Vector2 startSize{0.15f, 0.3f};     ///< random range of diameters (m)
    std::vector<Color> startColors{Color::white()};  ///< each particle picks one
    float gravityModifier = 0;                       ///< multiple of 9.81 m/s^2 downwards
    float drag = 0;                                  ///< fraction of speed lost per second
    bool worldSpace = true;  ///< particles stay where they were emitted when the object moves
    int maxParticles = 200;
    // Emission
    float rateOverTime = 0;  ///< particles per second while emitting
    std::vector<ParticleBurst> bursts;
    // Shape
    ParticleShape shape = ParticleShape::Sphere;
    float radius = 0.1f;  ///< of the emitting sphere, hemisphere or cone base (m)
    float angle = 25.0f;  ///< cone half angle (degrees), around the object's up
    // Over lifetime: keys evenly spaced from birth to death, multiplied with the start values
    std::vector<Color> colorOverLifetime;  ///< empty: unchanged
    std::vector<float> sizeOverLifetime;   ///< empty: unchanged
    // Look
    Material material;      ///< colour tint; a texture replaces the soft round sprite
    bool additive = false;  ///< glows (adds light) instead of covering what lies behind

    /// Starts (or restarts a finished) emission; with children, every system below too.
    void Play(bool withChildren = true);
    /// Stops emitting; living particles fade out as usual unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    /// Removes every living particle.
    void Clear(bool withChildren = true);
    /// Emits `count` particles at once, playing or not.
    void Emit(int count);
    /// Advances the simulation (called by Update with the scaled frame time).
    void Simulate(float seconds);

    /// Playing: emitting, or (not looping) waiting for its last particles after the cycle ended.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    /// True while playing or while particles live (with children: any system below).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Seconds into the current cycle.
    float time() const { return cycleTime_; }
    /// Colour and size multiplier of a particle at a fraction of its life (0..1).
    Color ColorAt(float lifeFraction) const;
    float SizeAt(float lifeFraction) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Spawn();
    float Random01();
    float Range(Vector2 r) { return r.x + (r.y - r.x) * Random01(); }
    /// This system, or it and every system under it; valid until the next call.
    const std::vector<ParticleSystem*>& Systems(bool withChildren) const;

    std::vector<Particle> particles_;
    bool playing_ = false, emitting_ = false;
    float cycleTime_ = 0, delayLeft_ = 0, emitDebt_ = 0;
    uint32_t rng_ = 0;
};

}  // namespace Engine
