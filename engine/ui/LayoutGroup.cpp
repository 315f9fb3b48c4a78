#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

UPFLOAT_REGISTER(LayoutGroup, "LayoutGroup") {
    t.Field("axis", &LayoutGroup::axis);
    t.Field("spacing", &LayoutGroup::spacing);
    t.Field("alignment", &LayoutGroup::alignment);
}

void LayoutGroup::Apply() {
    const bool horizontal = axis == LayoutAxis::Horizontal;
    float total = 0;
    int count = 0;
    transform()->ForEachChild([&](Transform* child) {
        const GameObject* c = child->gameObject();
        const RectTransform* rt = c->GetComponent<RectTransform>();
        if (!rt || !c->activeSelf() || c->IsDestroyed()) return;
        total += horizontal ? rt->sizeDelta.x : rt->sizeDelta.y;
        ++count;
    });
    if (count == 0) return;
    total += spacing * static_cast<float>(count - 1);
    UiNode node;
    Ui::ComputeNode(gameObject(), node);
    const float span = horizontal ? node.rect.width : node.rect.height;
    // Offset of the run's first edge from the group's centre, along the run's direction.
    float at = -span * 0.5f;
    if (alignment == LayoutAlignment::Center) at = -total * 0.5f;
    if (alignment == LayoutAlignment::End) at = span * 0.5f - total;
    // The group's pivot need not be its centre: positions are taken from the centre.
    const Vector2 centre = node.rect.center();
    transform()->ForEachChild([&](Transform* child) {
        GameObject* c = child->gameObject();
        RectTransform* rt = c->GetComponent<RectTransform>();
        if (!rt || !c->activeSelf() || c->IsDestroyed()) return;
        const float size = horizontal ? rt->sizeDelta.x : rt->sizeDelta.y;
        const float mid = at + size * 0.5f;
        // Anchored at the group's pivot point, so the position is an offset from it.
        const Vector2 pivotAnchor =
            node.rect.width > 0 && node.rect.height > 0
                ? Vector2{-node.rect.x / node.rect.width, -node.rect.y / node.rect.height}
                : Vector2{0.5f, 0.5f};
        rt->anchorMin = rt->anchorMax = pivotAnchor;
        rt->pivot = {0.5f, 0.5f};
        rt->SetAnchoredPosition(horizontal ? Vector2{centre.x + mid, centre.y}
                                           : Vector2{centre.x, centre.y - mid});
        at += size + spacing;
    });
}

}  // namespace Engine
