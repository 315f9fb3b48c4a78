#pragma once
#include <string>

#include "engine/physics/Collider.h"

namespace Engine {

/// A capsule collider: `height` is the full length along `direction` (0 x, 1 y, 2 z), end caps
/// included; a height below twice the radius makes it a sphere.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;  ///< m, before scale
    float height = 2.0f;  ///< m, before scale
    int direction = 1;

    ShapeKind kind() const override { return ShapeKind::Capsule; }
    bool Validate(std::string& error) override;

protected:
    Scaled ScaledShape(Vector3 lossyScale) const override;
};

}  // namespace Engine
