/*
 * Pushes the body along the world's y axis at every physics step, and does nothing while either
 * reference is empty.
 */
#include "game/level/ObstacleManager.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

void ObstacleManager::FixedUpdate() {
    Engine::Rigidbody* body = rb;
    const Engine::Transform* at = point;
    if (!body || !at) return;
    // The point's position is read anew each step, so the force follows it as it moves.
    body->AddForceAtPosition({0, multiplier, 0}, at->position(), Engine::ForceMode::Force);
}

UPFLOAT_REGISTER(ObstacleManager, "ObstacleManager") {
    t.Field("multiplier", &ObstacleManager::multiplier);
    t.Field("point", &ObstacleManager::point);
    t.Field("rb", &ObstacleManager::rb);
}
