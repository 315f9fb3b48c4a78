/*
 * Keeps a list of the character bodies inside a trigger volume and pushes each of them with the
 * same force every physics step. Entering takes a body's gravity away and lists it, leaving undoes
 * both, and FixedUpdate works on what is listed. The trigger callbacks ignore everything while
 * isSucking is false, so ConfigEnd has to run before the bodies arrive.
 */
#include "game/balloons/SuckManager.h"

#include <algorithm>

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"

void SuckManager::Awake() {
    // Room for both characters' bodies, so a level's first arrivals do not allocate mid-play.
    partsInRange.reserve(32);
    stepCopy_.reserve(32);
}

void SuckManager::ConfigEnd(bool _isSucking) {
    isSucking = _isSucking;
    Engine::ParticleSystem* on = isSucking ? suckParticle.Get() : notSuckParticle.Get();
    Engine::ParticleSystem* off = isSucking ? notSuckParticle.Get() : suckParticle.Get();
    if (off) off->Stop(true);
    if (on) on->Play(true);
}

void SuckManager::ResetThis() {
    partsInRange.clear();
}

void SuckManager::OnTriggerEnter(Engine::Collider& other) {
    if (!other.CompareTag("Player") || !isSucking) return;
    auto* body = other.GetComponent<Engine::Rigidbody>();
    if (!body) return;
    // A body can carry several tagged colliders, each with its own enter call. Listed twice, it
    // would get the force twice in a step.
    if (std::find(partsInRange.begin(), partsInRange.end(), body) != partsInRange.end()) return;
    body->useGravity = false;
    partsInRange.emplace_back(body);
}

void SuckManager::OnTriggerExit(Engine::Collider& other) {
    if (!other.CompareTag("Player") || !isSucking) return;
    auto* body = other.GetComponent<Engine::Rigidbody>();
    if (!body) return;
    auto it = std::find(partsInRange.begin(), partsInRange.end(), body);
    if (it == partsInRange.end()) return;
    body->useGravity = true;
    partsInRange.erase(it);
}

void SuckManager::FixedUpdate() {
    Engine::Transform* end = endcollider;
    if (partsInRange.empty() || !end) return;
    // Every body gets the same pull, from the volume's centre to the end point, wherever it is.
    const Engine::Vector3 direction = (end->position() - transform()->position()).normalized();
    // The loop runs over a copy, so a change to partsInRange while the forces are applied cannot
    // invalidate the iteration.
    stepCopy_.assign(partsInRange.begin(), partsInRange.end());
    for (auto& part : stepCopy_)
        if (Engine::Rigidbody* body = part) body->AddForce(direction * SuckForce);
}

UPFLOAT_REGISTER(SuckManager, "SuckManager") {
    t.Field("suckParticle", &SuckManager::suckParticle);
    t.Field("notSuckParticle", &SuckManager::notSuckParticle);
    t.Field("collider", &SuckManager::collider);
    t.Field("endcollider", &SuckManager::endcollider);
}
