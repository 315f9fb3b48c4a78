/*
 * Pushes the bodies inside a trigger volume with a constant force. The trigger callbacks keep
 * partsInRange up to date, and FixedUpdate applies the force to a copy of that list. The zone also
 * listens to the game manager's phase changes, and the End phase empties the list.
 */
#include "game/level/Obstacle_WindZone.h"

#include <algorithm>

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameManager.h"

void Obstacle_WindZone::OnEnable() {
    // Room for the characters' parts, so a part blown in during play allocates nothing.
    partsInRange.reserve(PartsCapacity);
    // The copy made in FixedUpdate needs the same room to stay free of allocations.
    pushing_.reserve(PartsCapacity);
    Subscribe();
}

void Obstacle_WindZone::Start() {
    Subscribe();  // the game manager may wake after a scene-held level
}

void Obstacle_WindZone::OnDisable() {
    if (GameManager* manager = heardManager_) manager->OnGamePhaseChange.Remove(phaseToken_);
    heardManager_ = nullptr;
    phaseToken_ = {};
}

void Obstacle_WindZone::Subscribe() {
    // A held token means the zone is already subscribed, so the calls from OnEnable and Start add
    // one handler between them.
    if (phaseToken_ || !GameManager::I) return;
    heardManager_ = GameManager::I;
    phaseToken_ = GameManager::I->OnGamePhaseChange.Add(
        this, [this](GamePhase p) { OnOnGamePhaseChange(p); });
}

void Obstacle_WindZone::OnTriggerEnter(Engine::Collider& other) {
    auto* body = other.GetComponent<Engine::Rigidbody>();
    if (!body) return;  // a static collider or a child of a compound body
    // The check keeps each body listed once; a second entry would double its push.
    if (Find(body) == partsInRange.end()) partsInRange.emplace_back(body);
}

void Obstacle_WindZone::OnTriggerExit(Engine::Collider& other) {
    auto* body = other.GetComponent<Engine::Rigidbody>();
    if (!body) return;
    if (auto it = Find(body); it != partsInRange.end()) partsInRange.erase(it);
}

std::vector<Engine::Ref<Engine::Rigidbody>>::iterator Obstacle_WindZone::Find(
    const Engine::Rigidbody* body) {
    return std::find_if(partsInRange.begin(), partsInRange.end(),
                        [body](const auto& listed) { return listed.Get() == body; });
}

void Obstacle_WindZone::FixedUpdate() {
    const Engine::Transform* from = startObj;
    const Engine::Transform* to = endObj;
    if (!from || !to || partsInRange.empty()) return;
    // Normalizing makes the arrow's length irrelevant: an arrow of (0, 0, 4) gives a push of (0,
    // 0, 25).
    const Engine::Vector3 push = (to->position() - from->position()).normalized() * WindForce;
    // The loop walks a copy, so a change to partsInRange meanwhile cannot invalidate it.
    pushing_.assign(partsInRange.begin(), partsInRange.end());
    for (auto& body : pushing_)
        if (body) body->AddForce(push, Engine::ForceMode::Force);
}

void Obstacle_WindZone::OnOnGamePhaseChange(GamePhase phase) {
    // Bodies still inside get no more wind unless they enter again.
    if (phase == GamePhase::End) partsInRange.clear();
}

UPFLOAT_REGISTER(Obstacle_WindZone, "Obstacle_WindZone") {
    t.Field("endObj", &Obstacle_WindZone::endObj);
    t.Field("startObj", &Obstacle_WindZone::startObj);
}
