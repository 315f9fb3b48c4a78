#pragma once
// A tower puppet: a small ragdoll carrying a value v (it stands for 2^v). Two living puppets of
// one value that touch merge into one of the next value; hard knocks make impact sounds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

class Balloon;
namespace Engine {
class MeshRenderer;
class Rigidbody;
class TextMesh;
}  // namespace Engine

class MergeTowerPuppet : public Engine::Component {
public:
    /// Values run from 0 to ValueCount - 1, one stored count and one material each.
    static constexpr int ValueCount = 15;
    /// Relative contact speed (m/s) above which a knock is heard.
    static constexpr float ImpactSpeed = 1.5f;
    /// Seconds a puppet stays quiet after an impact sound.
    static constexpr float SoundInterval = 0.4f;

    std::vector<Engine::Ref<Engine::Rigidbody>> rb;  ///< the ragdoll's bodies
    bool isAlive = false;                            ///< between SpawnThis and KillThis
    std::vector<Engine::Vector3> startPositions;     ///< local, recorded at creation
    std::vector<Engine::Quaternion> startRotations;
    int puppetValue = 0;
    Engine::Ref<Engine::MeshRenderer> renderer;  ///< the body mesh whose material shows the value
    std::vector<Engine::Material> valueMats;     ///< indexed by value
    Engine::Ref<Engine::TextMesh> valueText;     ///< shows 2^value above the puppet
    std::vector<Engine::Ref<Balloon>> balloonsOnThis;  ///< balloons pulling this puppet's bodies
    float timeSinceLastSound = 0;                      ///< seconds since the last impact sound
    bool CanMerge = false;

    /// A living puppet of `value` at world `position`, in its template pose, at rest.
    void SpawnThis(Engine::Vector3 position, int value);
    /// Frozen in its template pose and back in the manager's pool.
    void KillThis();
    /// Pops the balloons attached to this puppet.
    void ClearAllBalloons();
    /// Adds the living balloons that pull one of this puppet's bodies to balloonsOnThis.
    void CollectBalloons();

    /// Where the puppet is: its first body (the pelvis), which the ragdoll moves, not its root.
    Engine::Vector3 Position() const;
    /// Root scale of a puppet of `value`.
    static float ScaleFor(int value) { return static_cast<float>(value) / 10.0f + 1.3f; }
    /// 2^value in plain decimal digits.
    static std::string ValueLabel(int value);

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    bool Validate(std::string& error) override;

private:
    /// Physics step in which the puppet was last spawned: contacts reported in that same step
    /// belong to whatever the pooled puppet touched before, never to this life.
    int64_t spawnedInStep_ = -1;
};
