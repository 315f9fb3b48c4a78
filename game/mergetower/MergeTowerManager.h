#pragma once
// The merge tower: opens from the merge-tower record, spawns and recycles the puppets, keeps the
// record's counts of the living puppets, and cracks or breaks the current floor after each merge.
//
// Every puppet it knows is either pooled (inactive, in MergePuppetQueue once, not in
// alivePuppets) or living (active, in alivePuppets, not in the queue); only SpawnAPuppet and
// SendThisPuppetBack move a puppet between the two.
#include <array>
#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/flow/GamePhase.h"
#include "game/flow/MergeTowerSave.h"

namespace Engine {
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace Engine
class MergeRoomDamagedFloor;
class MergeTowerFloor;
class MergeTowerPuppet;

class MergeTowerManager : public Engine::Component {
public:
    static inline MergeTowerManager* I = nullptr;

    Engine::Ref<Engine::GameObject> puppetTemplate;  ///< instantiated when the pool is empty
    Engine::Vector3 currentCamPos;    ///< where the camera stands for the current floor
    Engine::Vector3 currentSpawnPos;  ///< where sent puppets drop on the current floor
    std::deque<Engine::Ref<MergeTowerPuppet>> MergePuppetQueue;  ///< the pool, oldest first
    std::vector<Engine::Ref<MergeTowerPuppet>> preBakePuppets;   ///< pooled when it starts
    Engine::Ref<Engine::ParticleSystem> mergeParticle;
    std::vector<Engine::Ref<MergeTowerPuppet>> alivePuppets;  ///< in spawn order
    Engine::Ref<Engine::GameObject> explodingFloor;           ///< the breaking-floor effect
    std::vector<Engine::Ref<Engine::Rigidbody>> explodingFloorParts;
    std::vector<Engine::Vector3> floorPartStartPoses;  ///< local, recorded at creation
    std::vector<Engine::Quaternion> floorPartStartRotations;
    std::vector<Engine::Ref<MergeTowerFloor>> Floors;  ///< the index is the floor number
    Engine::Ref<MergeTowerFloor> currentFloor;
    Engine::Ref<Engine::Transform> spikes;  ///< follows the current floor
    bool isMergeRoomOpen = false;           ///< while the phase is MergeTower
    Engine::Vector3 spikesTargetPos;
    std::vector<Engine::Ref<Engine::GameObject>> particles;  ///< one effect per floor
    Engine::Ref<MergeRoomDamagedFloor> mergeRoomDamagedFloor;

    /// Metres above the current floor's ground that the spikes stand.
    static constexpr float SpikesHeight = 10.0f;
    /// Fraction of the remaining way to their target the spikes move per physics step.
    static constexpr float SpikesFollow = 0.01f;
    /// Largest random sideways offset of a sent puppet (m).
    static constexpr float SpawnSpread = 2.0f;
    /// Half the reach of a puppet's limbs in its template pose, per unit of its scale (m).
    static constexpr float PuppetHalfSpan = 0.7f;
    /// Height of a puppet in its template pose, per unit of its scale (m).
    static constexpr float PuppetHeight = 1.0f;
    /// Metres between the floor and the feet of the lowest puppets the opening lays out.
    static constexpr float LayoutGap = 0.3f;
    /// Metres between neighbours in a row the opening lays out: no two start touching.
    static constexpr float PuppetGap = 0.2f;

    /// Builds the tower from the record; an open tower stays as it is. The stored puppets come
    /// back laid out on the current floor; equal ones that touch as they settle merge.
    void OpenMergeTower();
    /// Takes every living puppet out; the record keeps their counts for the next opening.
    void CloseMergeTower();
    /// Brings a puppet of `value` to `position` (up to SpawnSpread sideways when isRandomOnX),
    /// storing the new counts when canSave.
    void SpawnAPuppet(Engine::Vector3 position, int value, bool canSave, bool isRandomOnX);
    /// Replaces two touching living puppets by one of newValue at `position`; nothing when either
    /// has already been merged away.
    void MergeThese(MergeTowerPuppet* first, MergeTowerPuppet* second, Engine::Vector3 position,
                    int newValue);
    /// Back into the pool, at its tail.
    void SendThisPuppetBack(MergeTowerPuppet* puppet);
    /// Stores the counts of the living puppets per value and saves.
    void RegisterCurrentPuppetsToTheSave();
    void ConfigFloorBreak();
    void BreakCurrentFloor();
    void ConfigFloorMeshes();
    void ConfigParticles();
    Engine::Coroutine ExplodeCurrentFloor(MergeTowerFloor* breaking);

    /// True while the tower holds as many puppets as it has room for
    /// (MergeTowerSave::MaxTowerPuppets).
    bool IsFull() const;
    /// Whether the floor at `floor` is the last one, which never breaks.
    bool IsLastFloor(int floor) const;
    /// Open from OpenMergeTower until CloseMergeTower.
    bool isBuilt() const { return built_; }

    void OnOnGamePhaseChange(GamePhase phase);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    bool Validate(std::string& error) override;

private:
    /// Where the opening places the stored puppets, per value in spawn order.
    std::array<std::vector<Engine::Vector3>, MergeTowerSave::TowerValueCount> OpeningPlaces(
        const std::array<int, MergeTowerSave::TowerValueCount>& counts) const;
    /// The record's CurrentFloor as an index of Floors.
    int FloorIndex() const;
    void TakeFloor(int floor);

    bool built_ = false;
    Engine::EventToken phaseToken_;
};
