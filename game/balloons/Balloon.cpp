/*
 * Moves a balloon and pulls on the body it hangs from. ConfigThis must run first: it stores the
 * anchor, body and tool, sets isAlive and joins the manager's list, and until then FixedUpdate
 * moves and pulls nothing. Each physics step then casts a ray from the anchor, moves the balloon
 * halfway to its place and pushes the body. Taps, collisions, phase changes and a lost anchor end
 * in PopThis, which clears isAlive, reports to BalloonManager and schedules the object's
 * destruction.
 */
#include "game/balloons/Balloon.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/balloons/BalloonManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/mergetower/MergeCollisionDetector.h"
#include "game/mergetower/MergeTowerPuppet.h"
#include "game/ui/Ui_Game.h"

using Engine::Vector3;

void Balloon::ConfigThis(Engine::Transform* anchor, Engine::Rigidbody* body, ToolType dr, int IID,
                         bool isPlayer) {
    isAttachedToThePlayer = isPlayer;
    toolType = dr;
    attachedInstanceID = IID;
    targetRb = body;
    endPoint = anchor;
    upMultiplier = 0;
    if (coll) coll->isTrigger = false;

    switch (dr) {
        case ToolType::Left:
        case ToolType::Right:
            // FixedUpdate normalises targetForce, so the factor 0.2 does not change the strength
            // of the pull.
            targetForce = ToolDirection(dr) * 0.2f;
            rayDirection = ToolDirection(dr);
            break;
        case ToolType::Up:
        case ToolType::Down:
            targetForce = ToolDirection(dr) * 2.0f;
            rayDirection = ToolDirection(dr);
            baloonTypeMultiplier = 2;
            break;
        case ToolType::Bomb:
            break;
    }
    if (dr == ToolType::Up) {
        const int skin = BalloonManager::I ? BalloonManager::I->currentBalloonSkin : 0;
        for (size_t i = 0; i < balloonSkins.size(); ++i)
            if (Engine::GameObject* look = balloonSkins[i])
                look->SetActive(static_cast<int>(i) == skin);
    }

    // The tool's value indexes both lists. A list too short for it gives null; without a tip,
    // FixedUpdate ties the string at the balloon's own position.
    const auto index = static_cast<size_t>(dr);
    tip = index < endPoints.size() ? endPoints[index].Get() : nullptr;
    currentMesh = index < meshes.size() ? meshes[index].Get() : nullptr;
    for (size_t i = 0; i < meshes.size(); ++i)
        if (Engine::Transform* mesh = meshes[i]) mesh->gameObject()->SetActive(i == index);

    isAlive = true;
    cForce = 0;
    tForce = 1;

    if (SaveLoad::I && SaveLoad::I->playerProgress.currentLevel == 0 && Ui_Game::I) {
        if (Engine::GameObject* finger = Ui_Game::I->tutorialFinger) finger->SetActive(false);
        if (Engine::GameObject* finger = Ui_Game::I->tutorialFingerV2) finger->SetActive(false);
    }
    if (BalloonManager::I) BalloonManager::I->aliveBalloons.push_back(this);
    // A tower puppet pops the balloons pulling it when it merges or leaves, so it must know them.
    if (body && body->gameObject()->CompareTag("mergePuppet"))
        if (auto* detector = body->gameObject()->GetComponent<MergeCollisionDetector>())
            if (MergeTowerPuppet* puppet = detector->Puppet.Get()) {
                auto& listed = puppet->balloonsOnThis;
                if (std::none_of(listed.begin(), listed.end(),
                                 [this](const auto& known) { return known.Get() == this; }))
                    listed.push_back(this);
            }
    // A balloon made this frame gets its set-up call only at the next step or update; a level
    // started or ended before then (a script's call, a timed call) must still pop it.
    ListenToPhases();
}

void Balloon::Start() {
    ListenToPhases();
}

// Leaves listening_ false while there is no GameManager, so Start can still subscribe after an
// attach that could not.
void Balloon::ListenToPhases() {
    if (listening_ || !GameManager::I) return;
    listening_ = true;
    GameManager::I->OnGamePhaseChange.Add(this, [this](GamePhase p) { OnOnGamePhaseChange(p); });
}

void Balloon::OnOnGamePhaseChange(GamePhase phase) {
    if (phase == GamePhase::Game || phase == GamePhase::End) PopThis();
}

void Balloon::FixedUpdate() {
    // From 0 towards 1 the factor goes 0.05, 0.0975, 0.1426 and so on, so a new balloon tugs
    // gently and gains strength.
    cForce += (tForce - cForce) * ForceRamp;
    if (!isAlive) return;
    Engine::Transform* anchor = endPoint;
    Engine::Transform* self = rb ? rb->transform() : transform();
    // The anchor goes with the object it hangs on; a balloon whose object is gone has nothing
    // left to pull or to be tied to.
    if (!anchor) {
        PopThis();
        return;
    }
    const Vector3 anchorPos = anchor->position();
    const Vector3 tipPos = tip ? tip->position() : self->position();
    if (line) {
        line->SetPosition(0, tipPos);
        line->SetPosition(1, anchorPos);
    }

    // The ray starts at the anchor, on the very object being pulled, so a hit on the collider the
    // balloon was attached to does not count as blocked.
    Engine::RaycastHit hit;
    const bool blocked =
        Engine::Physics::Raycast(anchorPos, rayDirection, hit, RayLength, balloonRayMask.value) &&
        hit.collider->GetInstanceID() != attachedInstanceID;
    Engine::Rigidbody* body = targetRb;
    if (blocked) {
        // Half the remaining distance is covered each step, so a gap of 1 shrinks to 0.5, then
        // 0.25. While blocked, a sideways tool gives no pull; up and down tools still pull below.
        self->SetPosition((self->position() + hit.point) * 0.5f);
    } else {
        if (toolType != ToolType::Up && toolType != ToolType::Down && body)
            body->AddForceAtPosition(targetForce.normalized() * cForce, anchorPos,
                                     Engine::ForceMode::Impulse);
        self->SetPosition((self->position() + anchorPos + rayDirection) * 0.5f);
    }
    // The vertical pull follows the string as it stands after this step's move.
    const Vector3 tied = tip ? tip->position() : self->position();
    // With baloonTypeMultiplier at 2, a fully ramped vertical pull is an impulse of 2 per step,
    // against 1 for a sideways tool.
    if ((toolType == ToolType::Up || toolType == ToolType::Down) && body)
        body->AddForceAtPosition((tied - anchorPos).normalized() * baloonTypeMultiplier * cForce,
                                 anchorPos, Engine::ForceMode::Impulse);
}

// The object outlives its pop by DestroyDelay, so a phase change or another call can still reach
// it; the isAlive test keeps the burst, the report and the destruction from happening twice.
void Balloon::PopThis() {
    if (!isAlive) return;
    if (coll) coll->SetEnabled(false);
    Engine::Haptics::Play(Engine::HapticImpulse::Heavy);
    if (auto* sounds = Quillmoor::SoundManager::instance_sound)
        sounds->Play(Enums::SoundId::戳破道具球);
    const size_t effect = toolType == ToolType::Up ? 1 : 0;
    if (effect < particles.size())
        if (Engine::ParticleSystem* burst = particles[effect]) burst->Play();
    isAlive = false;
    // Both ends at one point leave no string to see, and FixedUpdate no longer moves them once
    // isAlive is false.
    if (line) {
        line->SetPosition(0, Vector3::zero());
        line->SetPosition(1, Vector3::zero());
    }
    if (Engine::Transform* mesh = currentMesh) {
        mesh->gameObject()->SetActive(false);
        if (auto* meshCollider = mesh->GetComponent<Engine::Collider>())
            meshCollider->SetEnabled(false);
    }
    if (BalloonManager::I) BalloonManager::I->ABalloonPopped(this);
    // The anchor is an object of its own under the player, so destroying the balloon alone would
    // leave it behind.
    if (isAttachedToThePlayer)
        if (Engine::Transform* anchor = endPoint) Engine::Object::Destroy(anchor->gameObject());
    Engine::Object::Destroy(gameObject(), DestroyDelay);
}

// ConfigThis resets the held time to 0. After 2 seconds the scale is 1/3 + 0.25 * 2, about 0.83.
void Balloon::OnHold() {
    upMultiplier += Engine::Time::deltaTime;
    if (Engine::Transform* mesh = currentMesh)
        mesh->SetLocalScale(Vector3::one() * (1.0f / 3.0f) + Vector3::one() * 0.25f * upMultiplier);
}

// Without a GameManager, walls do pop up balloons. The flag matters for walls only; a spike pops
// every tool but the bomb.
void Balloon::OnCollisionEnter(const Engine::Collision& collision) {
    if (toolType == ToolType::Bomb || !collision.collider) return;
    const Engine::GameObject* other = collision.collider->gameObject();
    const bool selfExplode = GameManager::I ? GameManager::I->balloonsSelfExplode : true;
    if (other->CompareTag("wall") && isAlive && toolType == ToolType::Up && selfExplode) PopThis();
    if (other->CompareTag("spike") && isAlive) PopThis();
}

// State that ConfigThis sets, such as targetRb and endPoint, is not registered.
UPFLOAT_REGISTER(Balloon, "Balloon") {
    t.Field("rb", &Balloon::rb);
    t.Field("coll", &Balloon::coll);
    t.Field("particles", &Balloon::particles);
    t.Field("endPoints", &Balloon::endPoints);
    t.Field("meshes", &Balloon::meshes);
    t.Field("line", &Balloon::line);
    t.Field("balloonRayMask", &Balloon::balloonRayMask);
    t.Field("upMultiplier", &Balloon::upMultiplier);
    t.Field("balloonSkins", &Balloon::balloonSkins);
}
