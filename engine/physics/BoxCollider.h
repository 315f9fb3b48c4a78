#pragma once
#include <string>

#include "engine/physics/Collider.h"

namespace Engine {

/// A box collider: `size` full extents in the object's local space (m, before scale).
class BoxCollider final : public Collider {
public:
    Vector3 size{1, 1, 1};

    ShapeKind kind() const override { return ShapeKind::Box; }
    bool Validate(std::string& error) override;

protected:
    Scaled ScaledShape(Vector3 lossyScale) const override;
};

}  // namespace Engine
