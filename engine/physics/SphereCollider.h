#pragma once
#include <string>

#include "engine/physics/Collider.h"

namespace Engine {

/// A sphere collider; the radius scales with the largest axis of the object's world scale.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  ///< m, before scale

    ShapeKind kind() const override { return ShapeKind::Sphere; }
    bool Validate(std::string& error) override;

protected:
    Scaled ScaledShape(Vector3 lossyScale) const override;
};

}  // namespace Engine
