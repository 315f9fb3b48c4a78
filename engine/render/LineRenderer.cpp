/*
 * Stores the points of a line, converts them to world space on request and lists the enabled
 * lines, with bounds checks on single-point access.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace Engine {

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // An index outside the list gives a default Vector3 instead of reading past the end.
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)]
                                                 : Vector3{};
}

Vector3 LineRenderer::WorldPoint(int index) const {
    // The range check happens in GetPosition, so with useWorldSpace off a bad index still goes
    // through the transform, as a default point of the object.
    Vector3 p = GetPosition(index);
    return useWorldSpace ? p : transform()->TransformPoint(p);
}

void LineRenderer::OnEnable() {
    EnabledList<LineRenderer>::Add(this);
}
void LineRenderer::OnDisable() {
    EnabledList<LineRenderer>::Remove(this);
}

UPFLOAT_REGISTER(LineRenderer, "LineRenderer") {
    t.Field("positions", &LineRenderer::positions);
    t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.Field("startWidth", &LineRenderer::startWidth);
    t.Field("endWidth", &LineRenderer::endWidth);
    t.Field("startColor", &LineRenderer::startColor);
    t.Field("endColor", &LineRenderer::endColor);
    t.Field("material", &LineRenderer::material);
}

}  // namespace Engine
