/*
 * Runs the merge tower: it pools puppets, merges them, breaks floors and keeps the save record in
 * step. The MergeTower phase opens the tower, which takes the saved floor and lays out the saved
 * puppets. From then on MergeThese replaces two puppets with one and either updates the cracks or
 * breaks the floor, which moves the record and the cached floor positions on by one. Puppets move
 * between MergePuppetQueue, the idle ones, and alivePuppets, from which the saved counts are
 * taken.
 */
#include "game/mergetower/MergeTowerManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/CameraShake.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/mergetower/BodyPoses.h"
#include "game/mergetower/MergeRoomDamagedFloor.h"
#include "game/mergetower/MergeTowerFloor.h"
#include "game/mergetower/MergeTowerPuppet.h"
#include "game/ui/Ui_MergeTower.h"

using Engine::Vector3;

namespace {
/// Gravity inside the tower (m/s²).
constexpr Vector3 TowerGravity{0, -9.71f, 0};

// Points into the live save, so changes through it take effect at once but reach the file only
// with SaveToJson. Null while there is no SaveLoad.
MergeTowerSave* Record() {
    return SaveLoad::I ? &SaveLoad::I->mergeTowerSave : nullptr;
}
Vector3 WorldOf(const Engine::Ref<Engine::GameObject>& go) {
    return go ? go->transform()->position() : Vector3{};
}
}  // namespace

void MergeTowerManager::Awake() {
    // The first manager to wake keeps the shared pointer; OnDestroy clears it only if it is this
    // one, so a duplicate going away does no harm.
    if (!I) I = this;
    BodyPoses::Record(explodingFloorParts, floorPartStartPoses, floorPartStartRotations);
}

void MergeTowerManager::Start() {
    if (GameManager::I)
        phaseToken_ = GameManager::I->OnGamePhaseChange.Add(
            this, [this](GamePhase phase) { OnOnGamePhaseChange(phase); });
    // Puppets placed in the scene fill the pool first, switched off until SpawnAPuppet needs them.
    for (const auto& puppet : preBakePuppets) {
        if (!puppet) continue;
        MergePuppetQueue.push_back(puppet);
        puppet->gameObject()->SetActive(false);
    }
}

void MergeTowerManager::OnDestroy() {
    if (I == this) I = nullptr;
}

int MergeTowerManager::FloorIndex() const {
    const MergeTowerSave* record = Record();
    const int floor = record ? record->CurrentFloor : 0;
    // Keeps a stored floor inside the list: with 5 floors, a stored 7 gives 4. An empty list gives
    // 0, which TakeFloor handles.
    return Floors.empty() ? 0 : std::clamp(floor, 0, static_cast<int>(Floors.size()) - 1);
}

bool MergeTowerManager::IsLastFloor(int floor) const {
    // The next floor must exist, and so must the balloon skin its break unlocks.
    const int floors =
        std::min(static_cast<int>(Floors.size()), static_cast<int>(MergeTowerSave::ToolCount));
    // The smaller count decides: with 10 floors and 8 tools, floor 7 would be the last.
    return floor >= floors - 1;
}

bool MergeTowerManager::IsFull() const {
    return static_cast<int>(alivePuppets.size()) >= MergeTowerSave::MaxTowerPuppets;
}

// The index must be in range unless Floors is empty: FloorIndex clamps it, and BreakCurrentFloor
// rules out the last floor first. The positions are cached here, so they change only when a floor
// is taken.
void MergeTowerManager::TakeFloor(int floor) {
    currentFloor = Floors.empty() ? nullptr : Floors[static_cast<size_t>(floor)];
    if (!currentFloor) return;
    currentCamPos = WorldOf(currentFloor->camPos);
    currentSpawnPos = WorldOf(currentFloor->spawnPos);
    spikesTargetPos = WorldOf(currentFloor->ground) + Vector3{0, SpikesHeight, 0};
}

void MergeTowerManager::OpenMergeTower() {
    // A second report of the phase while the tower stands would spawn every puppet again.
    if (built_) return;
    built_ = true;
    Engine::Physics::SetGravity(TowerGravity);
    TakeFloor(FloorIndex());
    if (!currentFloor) return;
    if (mergeRoomDamagedFloor)
        mergeRoomDamagedFloor->ResetDamagedFloor(WorldOf(currentFloor->ground));
    if (const MergeTowerSave* record = Record()) {
        // Spawning registers nothing, so the counts are read from a copy that cannot change.
        const auto counts = record->TowerPuppetsAmount;
        const auto places = OpeningPlaces(counts);
        // Spawned without saving, since a save halfway through would store only the puppets made
        // so far, and without random x, which would upset the layout.
        for (int v = 0; v < MergeTowerPuppet::ValueCount; ++v)
            for (const Vector3& at : places[static_cast<size_t>(v)])
                SpawnAPuppet(at, v, false, false);
    }
    ConfigFloorMeshes();
    ConfigParticles();
}

std::array<std::vector<Vector3>, MergeTowerSave::TowerValueCount> MergeTowerManager::OpeningPlaces(
    const std::array<int, MergeTowerSave::TowerValueCount>& counts) const {
    // Dropped round the one spawn point, the stored puppets would start inside each other and
    // be flung about the tower. They come back side by side in rows from the floor up, the
    // biggest lowest, each with room of its own and a gap to its neighbours.
    std::array<std::vector<Vector3>, MergeTowerSave::TowerValueCount> places;
    const Vector3 ground = WorldOf(currentFloor->ground);
    const auto* box = currentFloor->ground->GetComponent<Engine::BoxCollider>();
    // Without a box collider the row width falls back to the spawn spread, and the ground's own
    // height serves as the floor top.
    const float halfWidth = box ? box->size.x * 0.5f : SpawnSpread;
    const float floorTop = ground.y + (box ? box->size.y * 0.5f : 0.0f);
    // The spikes' points hang a little under their height above the floor.
    const float ceiling = floorTop + SpikesHeight - 1.0f;
    const float z = WorldOf(currentFloor->spawnPos).z;
    float y = floorTop + LayoutGap, rowWidth = 0, rowHeight = 0;
    std::vector<std::pair<int, float>> row;  // value and left edge from the row's start
    // Places the collected row centred on the floor, then starts an empty one on top of it. With a
    // half width of 3 and a row 4 wide, the row starts 2 to the left of the centre.
    auto closeRow = [&] {
        const float left = ground.x - halfWidth + std::max(0.0f, 2 * halfWidth - rowWidth) * 0.5f;
        // Out of room (only near the most the tower holds), the top rows share their height:
        // the puppets push each other apart as they settle.
        const float feet = std::max(floorTop + LayoutGap, std::min(y, ceiling - rowHeight));
        // The stored offset is a puppet's left edge, while its place is its middle, hence the
        // added half width.
        for (const auto& [value, at] : row) {
            const float half = PuppetHalfSpan * MergeTowerPuppet::ScaleFor(value);
            places[static_cast<size_t>(value)].push_back({left + at + half, feet, z});
        }
        y = feet + rowHeight;
        row.clear();
        rowWidth = rowHeight = 0;
    };
    // Goes from the highest value down, and rows are stacked upwards, so the biggest puppets end
    // up lowest.
    for (int v = MergeTowerPuppet::ValueCount - 1; v >= 0; --v)
        for (int n = 0; n < counts[static_cast<size_t>(v)]; ++n) {
            const float scale = MergeTowerPuppet::ScaleFor(v);
            const float width = 2 * PuppetHalfSpan * scale;
            // With 6 of width, a gap of 0.5 and puppets 2.5 wide, two fill 5.5 and a third would
            // reach 8.5, so it opens a new row. The test for an empty row lets a puppet wider than
            // the floor still have a row of its own.
            if (!row.empty() && rowWidth + PuppetGap + width > 2 * halfWidth) closeRow();
            const float at = row.empty() ? 0.0f : rowWidth + PuppetGap;
            row.emplace_back(v, at);
            rowWidth = at + width;
            rowHeight = std::max(rowHeight, PuppetHeight * scale);
        }
    // The last row has had no overflow to close it, so it is placed here.
    if (!row.empty()) closeRow();
    return places;
}

void MergeTowerManager::CloseMergeTower() {
    // Works on a copy, because SendThisPuppetBack erases from alivePuppets and would upset a loop
    // over the list itself.
    const std::vector<Engine::Ref<MergeTowerPuppet>> living = alivePuppets;
    for (const auto& puppet : living)
        if (puppet) puppet->KillThis();
    // Lets the next opening build the tower again from the saved counts.
    built_ = false;
}

void MergeTowerManager::OnOnGamePhaseChange(GamePhase phase) {
    if (phase == GamePhase::MergeTower) {
        OpenMergeTower();
        isMergeRoomOpen = true;
    } else {
        // Leaving the phase only stops the spikes' movement in FixedUpdate; the puppets stay until
        // CloseMergeTower.
        isMergeRoomOpen = false;
    }
}

// Takes the front puppet of the pool, making one from the template when the pool is empty. A
// failure to make one is logged and nothing is spawned.
void MergeTowerManager::SpawnAPuppet(Vector3 position, int value, bool canSave, bool isRandomOnX) {
    if (MergePuppetQueue.empty()) {
        Engine::GameObject* made =
            puppetTemplate ? Engine::Object::Instantiate(puppetTemplate.Get()) : nullptr;
        MergeTowerPuppet* puppet = made ? made->GetComponent<MergeTowerPuppet>() : nullptr;
        if (!puppet) {
            Engine::Log::Error("MergeTowerManager: puppetTemplate has no MergeTowerPuppet");
            return;
        }
        // Switched off and queued like any idle puppet, so the code below treats new and reused
        // ones alike.
        made->SetActive(false);
        MergePuppetQueue.push_back(puppet);
    }
    if (isRandomOnX) position.x += Engine::Random::Range(-SpawnSpread, SpawnSpread);
    MergeTowerPuppet* puppet = MergePuppetQueue.front().Get();
    MergePuppetQueue.pop_front();
    // Tries again with the next entry. The random shift is already in position, so false is passed
    // to avoid a second one. Every try removes an entry, so the retries end at a living puppet or
    // an empty pool.
    if (!puppet) return SpawnAPuppet(position, value, canSave, false);  // destroyed under us
    puppet->gameObject()->SetActive(true);
    puppet->SpawnThis(position, value);
    // Listed before saving, so that the saved counts include the new puppet.
    alivePuppets.push_back(puppet);
    if (canSave) RegisterCurrentPuppetsToTheSave();
}

// Recounts the living puppets from scratch rather than adjusting the old counts. A puppet's value
// is used as an index, so it must lie within the count array.
void MergeTowerManager::RegisterCurrentPuppetsToTheSave() {
    MergeTowerSave* record = Record();
    if (!record) return;
    std::array<int, MergeTowerSave::TowerValueCount> counts{};
    for (const auto& puppet : alivePuppets)
        if (puppet) ++counts[static_cast<size_t>(puppet->puppetValue)];
    record->TowerPuppetsAmount = counts;
    SaveLoad::I->SaveToJson();
}

void MergeTowerManager::SendThisPuppetBack(MergeTowerPuppet* puppet) {
    if (!puppet) return;
    puppet->gameObject()->SetActive(false);
    // A puppet queued twice could be handed out twice and stand for two puppets at once, so
    // returning it again must not add it again.
    const bool pooled =
        std::any_of(MergePuppetQueue.begin(), MergePuppetQueue.end(),
                    [puppet](const Engine::Ref<MergeTowerPuppet>& p) { return p.Get() == puppet; });
    if (!pooled) MergePuppetQueue.push_back(puppet);
    std::erase_if(alivePuppets,
                  [puppet](const Engine::Ref<MergeTowerPuppet>& p) { return p.Get() == puppet; });
}

void MergeTowerManager::MergeThese(MergeTowerPuppet* first, MergeTowerPuppet* second,
                                   Vector3 position, int newValue) {
    // Contacts of one physics step are reported one after another: a puppet merged away by an
    // earlier report of the step must not merge again.
    if (!first || !second || first == second) return;
    if (!first->isAlive || !second->isAlive || !first->CanMerge || !second->CanMerge) return;
    if (newValue < 0 || newValue >= MergeTowerPuppet::ValueCount) return;
    // Two puppets meeting by a wall would put the larger merged one's limbs inside it, and the
    // push out of the wall can go through it: the merged puppet stands clear of the walls.
    if (currentFloor && currentFloor->ground)
        if (const auto* box = currentFloor->ground->GetComponent<Engine::BoxCollider>()) {
            const float centre = WorldOf(currentFloor->ground).x;
            // With a floor half width of 3 and a puppet half span of 0.8, the room is 2.2, so a
            // meeting 2.7 from the centre is moved in to 2.2. A puppet wider than the floor leaves
            // no room and stands at the centre.
            const float room = std::max(
                0.0f, box->size.x * 0.5f - PuppetHalfSpan * MergeTowerPuppet::ScaleFor(newValue));
            position.x = std::clamp(position.x, centre - room, centre + room);
        }
    // Both go before the spawn, because the spawn saves the counts of alivePuppets.
    first->KillThis();
    second->KillThis();
    SpawnAPuppet(position, newValue, true, false);
    if (mergeParticle) {
        mergeParticle->transform()->SetPosition(position);
        mergeParticle->Play();
    }
    const MergeTowerSave* record = Record();
    const int floor = record ? record->CurrentFloor : 0;
    // The floor breaks only when the new value reaches the target and there is a next floor to go
    // to. In the other cases the merge only updates the cracks.
    if (!currentFloor || newValue < currentFloor->targetValue || IsLastFloor(floor))
        ConfigFloorBreak();
    else
        BreakCurrentFloor();
}

void MergeTowerManager::ConfigFloorBreak() {
    if (!currentFloor || !mergeRoomDamagedFloor) return;
    // Values are exponents, so damage is summed as powers of two, starting at 1 and leaving out
    // puppets of value 0. Against a target value of 4, puppets of 0, 2 and 3 give 1 + 4 + 8 = 13
    // out of 16.
    const int target = 1 << currentFloor->targetValue;
    int amount = 1;
    for (const auto& puppet : alivePuppets)
        if (puppet && puppet->puppetValue >= 1) amount += 1 << puppet->puppetValue;
    mergeRoomDamagedFloor->ConfigDamagedFloor(amount, target);
}

void MergeTowerManager::BreakCurrentFloor() {
    MergeTowerSave* record = Record();
    if (!record || !currentFloor) return;
    const int floor = FloorIndex();
    if (IsLastFloor(floor)) return;
    // The breaking floor is passed along because currentFloor moves on below, while the explosion
    // still needs the old one.
    StartCoroutine(ExplodeCurrentFloor(currentFloor.Get()));
    // IsLastFloor has already made sure that floor + 1 is a valid index both here and in Floors.
    record->canOwnThisTool[static_cast<size_t>(floor + 1)] = true;
    if (Ui_MergeTower::I) Ui_MergeTower::I->OpenRewardPopUp(floor + 1);
    record->CurrentFloor = floor + 1;
    TakeFloor(floor + 1);
    ConfigParticles();
    if (mergeRoomDamagedFloor)
        mergeRoomDamagedFloor->ResetDamagedFloor(WorldOf(currentFloor->ground));
    // The living puppets carry over, so the fresh overlay is cracked at once by their damage
    // against the new target.
    ConfigFloorBreak();
    // Saved last, so the unlocked tool and the new floor are written together.
    SaveLoad::I->SaveToJson();
}

Engine::Coroutine MergeTowerManager::ExplodeCurrentFloor(MergeTowerFloor* breaking) {
    // The pieces are put back and held first, since an earlier break left them scattered. They
    // then take the place of the real ground as it is hidden.
    for (size_t i = 0; i < explodingFloorParts.size(); ++i)
        BodyPoses::Restore(explodingFloorParts, i, floorPartStartPoses, floorPartStartRotations,
                           true);
    if (explodingFloor) explodingFloor->transform()->SetPosition(WorldOf(breaking->ground));
    breaking->CloseThis();
    for (const auto& part : explodingFloorParts)
        if (part) part->isKinematic = false;
    // The pieces are freed a physics step before they are pushed. The floor object is tested again
    // afterwards, as it may have gone during the wait.
    co_await Engine::WaitForFixedUpdate();
    if (!explodingFloor) co_return;
    const Vector3 centre = explodingFloor->transform()->position();
    // The push points outwards and grows with distance: a piece 2 m from the centre with a draw of
    // 60 gets a force of 120.
    for (const auto& part : explodingFloorParts)
        if (part)
            part->AddForce((part->transform()->position() - centre) *
                           static_cast<float>(Engine::Random::Range(50, 100)));
    // The view shakes as the pieces fly, after their draws from the game's generator.
    CameraShake::Play(CameraShake::FloorBreak);
}

void MergeTowerManager::ConfigFloorMeshes() {
    const int floor = FloorIndex();
    // Hides the floors already broken: at index 2, floors 0 and 1 are closed.
    for (int i = 0; i < floor && i < static_cast<int>(Floors.size()); ++i)
        if (Floors[static_cast<size_t>(i)]) Floors[static_cast<size_t>(i)]->CloseThis();
}

void MergeTowerManager::ConfigParticles() {
    const int floor = FloorIndex();
    // Entries match floors by index, so the current floor's effect is on and the others are off.
    for (size_t i = 0; i < particles.size(); ++i)
        if (particles[i]) particles[i]->SetActive(static_cast<int>(i) == floor);
}

void MergeTowerManager::FixedUpdate() {
    if (!isMergeRoomOpen || !spikes) return;
    // Covers a fixed share of the remaining distance each step, so the spikes start fast and slow
    // down as they near the target. After a floor break they glide to the new height.
    spikes->SetPosition(Vector3::Lerp(spikes->position(), spikesTargetPos, SpikesFollow));
}

bool MergeTowerManager::Validate(std::string& error) {
    if (Floors.empty()) {
        error = "Floors: the tower needs at least one floor";
        return false;
    }
    // Empty entries are refused because TakeFloor would be left without a floor on reaching one.
    for (size_t i = 0; i < Floors.size(); ++i)
        if (!Floors[i]) {
            error = "Floors: entry " + std::to_string(i) + " is empty";
            return false;
        }
    if (!puppetTemplate) {
        error = "puppetTemplate: the tower needs a puppet to make more of";
        return false;
    }
    return true;
}

UPFLOAT_REGISTER(MergeTowerManager, "MergeTowerManager") {
    t.Field("puppetTemplate", &MergeTowerManager::puppetTemplate);
    t.Field("preBakePuppets", &MergeTowerManager::preBakePuppets);
    t.Field("mergeParticle", &MergeTowerManager::mergeParticle);
    t.Field("explodingFloor", &MergeTowerManager::explodingFloor);
    t.Field("explodingFloorParts", &MergeTowerManager::explodingFloorParts);
    t.Field("Floors", &MergeTowerManager::Floors);
    t.Field("spikes", &MergeTowerManager::spikes);
    t.Field("particles", &MergeTowerManager::particles);
    t.Field("mergeRoomDamagedFloor", &MergeTowerManager::mergeRoomDamagedFloor);
    // The tower can also be opened by this name, besides the phase change; built_ keeps the two
    // from building it twice.
    t.Handler("OpenMergeTower", &MergeTowerManager::OpenMergeTower);
    t.Handler("CloseMergeTower", &MergeTowerManager::CloseMergeTower);
}
