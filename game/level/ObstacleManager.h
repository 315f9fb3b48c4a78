#pragma once
// A lift: a constant upward force on one body, acting at a chosen point (a point off the centre
// of mass also turns the body).
#include "engine/core/Component.h"

namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

class ObstacleManager : public Engine::Component {
public:
    float multiplier = 0;  ///< the upward force (N, continuous)
    Engine::Ref<Engine::Transform> point;  ///< where the force acts
    Engine::Ref<Engine::Rigidbody> rb;     ///< the body lifted

    void FixedUpdate() override;
};
