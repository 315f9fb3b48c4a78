/*
 * Takes one pooled puppet through its lives and turns its contacts into sounds and merges.
 * Spawning restores the template pose and sets value, look and place; killing freezes the bodies
 * and hands the puppet back to MergeTowerManager, and both pop attached balloons first. While it
 * lives, a contact may play a knock and then, against a puppet of equal value, ask the manager for
 * the merge. Awake has to record the template poses before either spawning or killing restores
 * them.
 */
#include "game/mergetower/MergeTowerPuppet.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/Quillmoor/SoundController.h"
#include "game/balloons/Balloon.h"
#include "game/balloons/BalloonManager.h"
#include "game/flow/GameManager.h"
#include "game/mergetower/BodyPoses.h"
#include "game/mergetower/MergeCollisionDetector.h"
#include "game/mergetower/MergeTowerManager.h"

using Engine::Quaternion;
using Engine::Vector3;

// Shifting a 64-bit one gives 2^value: 3 reads "8" and 14 reads "16384". The clamp keeps the shift
// within the positive range of int64_t, and a negative value reads "1".
std::string MergeTowerPuppet::ValueLabel(int value) {
    return std::to_string(int64_t{1} << std::clamp(value, 0, 62));
}

void MergeTowerPuppet::Awake() {
    BodyPoses::Record(rb, startPositions, startRotations);
}

Vector3 MergeTowerPuppet::Position() const {
    return !rb.empty() && rb[0] ? rb[0]->transform()->position() : transform()->position();
}

void MergeTowerPuppet::SpawnThis(Vector3 position, int value) {
    ClearAllBalloons();
    for (size_t i = 0; i < rb.size(); ++i) {
        BodyPoses::Restore(rb, i, startPositions, startRotations, false);
        if (rb[i]) rb[i]->useGravity = true;
    }
    // An out-of-range value becomes the nearest valid one, so 20 turns into 14, and the material,
    // scale and label below all use the clamped number.
    value = std::clamp(value, 0, ValueCount - 1);
    if (renderer && value < static_cast<int>(valueMats.size()))
        renderer->material = valueMats[static_cast<size_t>(value)];
    puppetValue = value;
    // The scale grows by a tenth per value, from 1.3 at value 0 to 2.7 at value 14.
    transform()->SetLocalScale(Vector3::one() * ScaleFor(value));
    if (valueText) valueText->text = ValueLabel(value);
    transform()->SetPosition(position);
    isAlive = true;
    CanMerge = true;
    // A fresh puppet starts inside its quiet time, so its first landing is silent unless
    // SoundInterval has already passed.
    timeSinceLastSound = 0;
    spawnedInStep_ = Engine::Time::fixedStepCount;
}

void MergeTowerPuppet::KillThis() {
    // Cleared before anything else, so a contact this puppet reports from here on cannot start
    // another merge.
    CanMerge = false;
    ClearAllBalloons();
    for (size_t i = 0; i < rb.size(); ++i) {
        BodyPoses::Restore(rb, i, startPositions, startRotations, true);
        if (rb[i]) rb[i]->useGravity = false;
    }
    if (MergeTowerManager::I) MergeTowerManager::I->SendThisPuppetBack(this);
    isAlive = false;
}

void MergeTowerPuppet::CollectBalloons() {
    const BalloonManager* manager = BalloonManager::I;
    if (!manager) return;
    for (const auto& balloon : manager->aliveBalloons) {
        if (!balloon || !balloon->isAlive) continue;
        // Bodies are matched by identity; the null test keeps an empty slot in rb from matching a
        // balloon that has no target.
        const bool ours = std::any_of(rb.begin(), rb.end(), [&](const auto& body) {
            return body && body.Get() == balloon->targetRb.Get();
        });
        // Balloons may have listed themselves already, and this check keeps repeated searches from
        // adding one twice.
        const bool listed =
            std::any_of(balloonsOnThis.begin(), balloonsOnThis.end(),
                        [&](const auto& known) { return known.Get() == balloon.Get(); });
        if (ours && !listed) balloonsOnThis.push_back(balloon);
    }
}

void MergeTowerPuppet::ClearAllBalloons() {
    // Balloons list themselves when they attach; the search also finds any attached before this
    // puppet was wired to its parts.
    CollectBalloons();
    // The loop walks a copy, so a change to balloonsOnThis during PopThis cannot invalidate its
    // iterators.
    const std::vector<Engine::Ref<Balloon>> attached = balloonsOnThis;
    for (const auto& balloon : attached)
        if (balloon) balloon->PopThis();
    balloonsOnThis.clear();
}

void MergeTowerPuppet::Update() {
    if (valueText) {
        // The label is placed in world space every frame from the pelvis, with no rotation, so it
        // stays upright above the puppet while the ragdoll tumbles.
        const Vector3 at = Position();
        valueText->transform()->SetPositionAndRotation({at.x, at.y + 0.5f, -0.75f},
                                                       Quaternion::identity());
    }
    if (isAlive) timeSinceLastSound += Engine::Time::deltaTime;
}

void MergeTowerPuppet::OnCollisionEnter(const Engine::Collision& collision) {
    if (!collision.collider) return;
    Engine::GameObject* other = collision.collider->gameObject();
    // Stays null for a floor, a wall or anything else without a detector; such a contact can still
    // be heard but never merges.
    MergeTowerPuppet* partner = nullptr;
    if (other->CompareTag("mergePuppet"))
        if (auto* detector = other->GetComponent<MergeCollisionDetector>())
            partner = detector->Puppet.Get();
    // Two parts of one puppet knocking together is neither a merge nor a sound.
    if (partner == this) return;
    // The knock is heard for the contact that merges too; the sound goes first because the
    // merge takes this puppet out of the tower.
    const GameManager* gm = GameManager::I;
    if (isAlive && gm && gm->currentGamePhase == GamePhase::MergeTower &&
        collision.relativeVelocity.magnitude() > ImpactSpeed &&
        timeSinceLastSound >= SoundInterval) {
        timeSinceLastSound = 0;
        const int sound = Engine::Random::Range(3, 6);
        if (SoundController::I) SoundController::I->PlaySound(sound);
    }
    // Only this puppet's own state is tested here. Both puppets may report the same contact, and
    // MergeThese ignores the pair once either has been merged away.
    if (!partner || !CanMerge || spawnedInStep_ == Engine::Time::fixedStepCount) return;
    if (partner->puppetValue != puppetValue) return;
    // The top value has no next one: two of them only bump.
    if (puppetValue + 1 >= ValueCount) return;
    // The new puppet appears halfway between the two pelvises: two of value 3 (label "8") give one
    // of value 4 (label "16").
    if (MergeTowerManager::I)
        MergeTowerManager::I->MergeThese(this, partner, (Position() + partner->Position()) * 0.5f,
                                         puppetValue + 1);
}

bool MergeTowerPuppet::Validate(std::string& error) {
    if (rb.empty()) {
        error = "rb: a puppet needs its bodies";
        return false;
    }
    // SpawnThis indexes valueMats by value, so each value needs an entry; extra materials are
    // accepted.
    if (static_cast<int>(valueMats.size()) < ValueCount) {
        error = "valueMats: " + std::to_string(valueMats.size()) + " materials for " +
                std::to_string(ValueCount) + " values";
        return false;
    }
    return true;
}

UPFLOAT_REGISTER(MergeTowerPuppet, "MergeTowerPuppet") {
    t.Field("rb", &MergeTowerPuppet::rb);
    t.Field("renderer", &MergeTowerPuppet::renderer);
    t.Field("valueMats", &MergeTowerPuppet::valueMats);
    t.Field("valueText", &MergeTowerPuppet::valueText);
}
