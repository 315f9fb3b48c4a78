/*
 * Runs the tapped grenade's blast. OnClickThis first calls ExplodeThis for the burst itself, then
 * makes two sphere queries from the grenade's position: one pushes loose bodies, the other
 * collects balloons and pops them. Both queries write into fixed member buffers, so the blast
 * creates no lists of its own. ResetThis undoes the lasting changes of ExplodeThis.
 */
#include "game/level/Obstacle_Grenade.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/Quillmoor/SoundController.h"
#include "game/balloons/Balloon.h"
#include "game/flow/CameraShake.h"

void Obstacle_Grenade::OnClickThis() {
    // Comes before the queries, so the grenade's own collider is already off and its body held
    // when the blast looks for bodies.
    ExplodeThis();
    const Engine::Vector3 at = transform()->position();
    const int bodies = Engine::Physics::OverlapSphereNonAlloc(
        at, PushRadius, stickableBuffer_.data(), BufferSize, stickableLayer.value);
    // With the grenade at z = 0 the centre lies at z = 2, so a body 1 m to its side is driven
    // towards negative z as well as sideways.
    const Engine::Vector3 centre = at + Engine::Vector3(0, 0, PushCentreBehind);
    for (int i = 0; i < bodies; ++i) {
        // Only a body on the collider's own object is pushed; a static collider or a child of a
        // compound body is left alone.
        if (auto* body = stickableBuffer_[i]->GetComponent<Engine::Rigidbody>())
            body->AddExplosionForce(PushStrength, centre, PushRadius, 0.0f,
                                    Engine::ForceMode::VelocityChange);
    }
    const int hits = Engine::Physics::OverlapSphereNonAlloc(at, PopRadius, balloonBuffer_.data(),
                                                            BufferSize, balloonLayer.value);
    // Found first, popped afterwards: a pop may change what the colliders are.
    int found = 0;
    // A balloon is looked up through the collider's parents, so a hit on one of its parts counts.
    // The list cannot overflow: found grows at most once per hit, and the query is limited to
    // BufferSize.
    for (int i = 0; i < hits; ++i)
        if (auto* balloon = balloonBuffer_[i]->GetComponentInParent<Balloon>())
            poppedBalloons_[found++] = balloon;
    for (int i = 0; i < found; ++i) {
        // Tested again here because an earlier pop may have destroyed this balloon. Clearing the
        // entry keeps it from lingering until the next blast.
        if (Balloon* balloon = poppedBalloons_[i]) balloon->PopThis();
        poppedBalloons_[i] = nullptr;
    }
}

void Obstacle_Grenade::ExplodeThis() {
    if (SoundController::I) SoundController::I->PlaySound(11);
    CameraShake::Play(CameraShake::Grenade);
    // Each reference is tested on its own, so one that is not set skips just its own step.
    if (Engine::Collider* c = coll) c->SetEnabled(false);
    if (Engine::Rigidbody* body = rb) body->isKinematic = true;
    if (Engine::ParticleSystem* effect = explodeParticle) effect->Play();
    if (Engine::GameObject* look = mesh) look->SetActive(false);
}

void Obstacle_Grenade::ResetThis() {
    // The effect is not touched, nor are the grenade's position and velocity.
    if (Engine::Collider* c = coll) c->SetEnabled(true);
    if (Engine::Rigidbody* body = rb) body->isKinematic = false;
    if (Engine::GameObject* look = mesh) look->SetActive(true);
}

UPFLOAT_REGISTER(Obstacle_Grenade, "Obstacle_Grenade") {
    t.Base<Clickable>();
    t.Field("stickableLayer", &Obstacle_Grenade::stickableLayer);
    t.Field("balloonLayer", &Obstacle_Grenade::balloonLayer);
    t.Field("mesh", &Obstacle_Grenade::mesh);
    t.Field("explodeParticle", &Obstacle_Grenade::explodeParticle);
    t.Field("rb", &Obstacle_Grenade::rb);
    t.Field("coll", &Obstacle_Grenade::coll);
    t.Handler("ResetThis", &Obstacle_Grenade::ResetThis);
}
