#pragma once
// LineRenderer: a ribbon through a list of points that always faces the camera (a balloon's
// string is a line of two points the game moves every frame).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace Engine {

class LineRenderer : public Component {
public:
    std::vector<Vector3> positions;  ///< the points, in world space or in the object's space
    bool useWorldSpace = true;
    float startWidth = 0.03f;  ///< m, at the first point
    float endWidth = 0.03f;    ///< m, at the last point
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    Material material;  ///< tint; lines are never lit

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count))); }
    /// Sets point `index`; an index outside the list is ignored.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }
    /// Point `index` in world space.
    Vector3 WorldPoint(int index) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
