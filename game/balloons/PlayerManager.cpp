/*
 * Keeps a ragdoll's starting pose and reports what happens to it in play. Awake records the local
 * poses that ResetPlayer and Park later restore, so it must run before either. The two differ only
 * in isAlive, which gates the bump timer, the finish trigger and the collision effects. Reaching
 * the finish clears that flag until the next ResetPlayer.
 */
#include "game/balloons/PlayerManager.h"

#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "game/Quillmoor/SoundController.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/flow/CameraShake.h"
#include "game/flow/GameManager.h"

namespace {
bool InGame() {
    return GameManager::I && GameManager::I->currentGamePhase == GamePhase::Game;
}
}  // namespace

void PlayerManager::Awake() {
    // Sized to rb up front, so an empty entry keeps its default slot and the indices of the later
    // bodies still match.
    startPositions.assign(rb.size(), {});
    startRotations.assign(rb.size(), {});
    for (size_t i = 0; i < rb.size(); ++i) {
        if (Engine::Rigidbody* body = rb[i]) {
            startPositions[i] = body->transform()->localPosition();
            startRotations[i] = body->transform()->localRotation();
        }
    }
    if (outline) outline->SetEnabled(false);
}

void PlayerManager::RestorePose(Engine::Vector3 position) {
    // The second bound stops the loop from reading poses that were never recorded, as when rb has
    // grown since Awake.
    for (size_t i = 0; i < rb.size() && i < startPositions.size(); ++i) {
        Engine::Rigidbody* body = rb[i];
        if (!body) continue;
        body->transform()->SetLocalPosition(startPositions[i]);
        body->transform()->SetLocalRotation(startRotations[i]);
        // Made dynamic before the velocities are cleared, so the body restarts under physics
        // without motion left from the last attempt.
        body->isKinematic = false;
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->useGravity = true;
    }
    // The body poses are local, so moving the root carries the restored ragdoll to the new place
    // as a whole.
    transform()->SetPosition(position);
}

void PlayerManager::ResetPlayer(Engine::Vector3 position) {
    RestorePose(position);
    isAlive = true;
}

void PlayerManager::Park(Engine::Vector3 position) {
    RestorePose(position);
    isAlive = false;
}

void PlayerManager::Update() {
    if (isAlive) timeSinceLastSound += Engine::Time::deltaTime;
}

void PlayerManager::OnTriggerEnter(Engine::Collider& other) {
    if (!other.CompareTag("Finish") || !InGame() || !isAlive) return;
    // Counted once per level: a second part entering the same hole must not arrive again.
    isAlive = false;
    if (auto* effect = other.GetComponent<Engine::ParticleSystem>()) effect->Play();
    GameManager::I->PlayerTouchedTheEnd();
    // After the arrival, so a winning drop is heard over the level-end phase.
    if (Quillmoor::SoundManager::instance_sound)
        Quillmoor::SoundManager::instance_sound->Play(Enums::SoundId::进洞);
}

// The cheap state checks come first, then the speed. With the cool-down over, a contact at 1.5 is
// still silent, one at 4 sounds and vibrates, and one at 7 shakes the camera too.
void PlayerManager::OnCollisionEnter(const Engine::Collision& collision) {
    if (!isAlive || timeSinceLastSound < BumpCooldown || !InGame()) return;
    // A soft touch neither sounds nor restarts the cool-down.
    if (collision.relativeVelocity.magnitude() <= BumpSpeed) return;
    // Restarted before the effects and shared by the whole character, so several parts landing
    // together give one bump.
    timeSinceLastSound = 0;
    if (SoundController::I) SoundController::I->PlaySound(3 + Engine::Random::Range(0, 3));
    Engine::Haptics::Play(Engine::HapticImpulse::Light);
    if (collision.relativeVelocity.magnitude() > HardLandingSpeed)
        CameraShake::Play(CameraShake::HardLanding);
}

UPFLOAT_REGISTER(PlayerManager, "PlayerManager") {
    t.Field("rb", &PlayerManager::rb);
    t.Field("outline", &PlayerManager::outline);
}
