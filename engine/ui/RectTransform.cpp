/*
 * Works out where UI objects land on screen. ComputeNode climbs the parents to an enabled
 * outermost canvas, or to the screen if there is none, and ChildNode then lays out each level
 * inside the one above on the way back down. Nothing is cached here, so each query reflects the
 * current anchors, transforms and screen size but costs a walk up the hierarchy. The remaining
 * queries read the resulting rect or run its map backwards.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiMesh.h"

namespace Engine {

UPFLOAT_REGISTER(RectTransform, "RectTransform") {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
}

Vector2 RectTransform::anchoredPosition() const {
    Vector3 p = transform()->localPosition();
    return {p.x, p.y};
}

// Only x and y are replaced; the Transform keeps its z.
void RectTransform::SetAnchoredPosition(Vector2 value) {
    Vector3 p = transform()->localPosition();
    transform()->SetLocalPosition({value.x, value.y, p.z});
}

void RectTransform::SetAnchorsAndSize(Vector2 anchor, Vector2 size) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
}

Rect RectTransform::rect() const {
    UiNode n;
    // The result is ignored on purpose: outside every canvas the node is still filled in, laid out
    // against the screen.
    Ui::ComputeNode(gameObject(), n);
    return n.rect;
}

void RectTransform::GetScreenCorners(Vector2 out[4]) const {
    UiNode n;
    Ui::ComputeNode(gameObject(), n);
    const Rect& r = n.rect;
    out[0] = n.toScreen.Apply({r.xMin(), r.yMin()});
    out[1] = n.toScreen.Apply({r.xMin(), r.yMax()});
    out[2] = n.toScreen.Apply({r.xMax(), r.yMax()});
    out[3] = n.toScreen.Apply({r.xMax(), r.yMin()});
}

namespace Ui {

// In a parent rect (0, 0, 200, 100), centre anchors and pivot, size delta (100, 100) and local
// position (10, 0) give reference (100, 50), pivot at (110, 50) and rect (-50, -50, 100, 100).
UiNode ChildNode(const UiNode& parent, const GameObject* child) {
    Vector2 aMin{0, 0}, aMax{1, 1}, piv{0.5f, 0.5f}, delta{0, 0};
    if (const RectTransform* rt = child->GetComponent<RectTransform>()) {
        aMin = rt->anchorMin;
        aMax = rt->anchorMax;
        piv = rt->pivot;
        delta = rt->sizeDelta;
    }
    const Transform* t = child->transform();
    const Vector3 lp = t->localPosition(), ls = t->localScale();
    const Rect& pr = parent.rect;
    const Vector2 lo{pr.x + aMin.x * pr.width, pr.y + aMin.y * pr.height};
    const Vector2 hi{pr.x + aMax.x * pr.width, pr.y + aMax.y * pr.height};
    // The anchors' span plus the delta: stretched across 200 units, a delta of -20 leaves 180.
    const Vector2 size = hi - lo + delta;
    const Vector2 reference{lo.x + (hi.x - lo.x) * piv.x, lo.y + (hi.y - lo.y) * piv.y};
    const Vector2 pivotAt = reference + Vector2{lp.x, lp.y};

    // The turn about the view axis: where the local x axis ends up.
    const Vector3 xAxis = t->localRotation() * Vector3{1, 0, 0};
    const float degrees = std::atan2(xAxis.y, xAxis.x) * Mathf::Rad2Deg;

    UiNode n;
    n.canvas = parent.canvas;
    n.canvasScale = parent.canvasScale;
    n.rect = {-piv.x * size.x, -piv.y * size.y, size.x, size.y};
    // The rightmost factor acts first: a point is scaled, then turned about the pivot, then moved
    // into the parent. Scale stays in the map and not in the rect, so children inherit it through
    // toScreen.
    Affine2 local = Affine2::Translate(pivotAt);
    if (std::fabs(degrees) > 1e-4f) local = local * Affine2::Rotate(degrees);
    local = local * Affine2::Scale({ls.x, ls.y});
    n.toScreen = parent.toScreen * local;
    return n;
}

// Undoes ChildNode's placement, pivot = reference + local position, so the reference must be
// computed the same way in both functions.
Vector2 ScreenToAnchoredPosition(const RectTransform* rt, Vector2 screenPoint) {
    const Vector2 now = rt->anchoredPosition();
    const Transform* parent = rt->transform()->parent();
    UiNode pn;
    if (!parent || !ComputeNode(parent->gameObject(), pn) || pn.toScreen.IsDegenerate()) return now;
    const Rect& pr = pn.rect;
    const Vector2 lo{pr.x + rt->anchorMin.x * pr.width, pr.y + rt->anchorMin.y * pr.height};
    const Vector2 hi{pr.x + rt->anchorMax.x * pr.width, pr.y + rt->anchorMax.y * pr.height};
    const Vector2 reference{lo.x + (hi.x - lo.x) * rt->pivot.x, lo.y + (hi.y - lo.y) * rt->pivot.y};
    return pn.toScreen.Inverse().Apply(screenPoint) - reference;
}

bool ScreenRect(const GameObject* obj, Rect& out) {
    UiNode n;
    // A degenerate map has squashed the rect to no area, so there are no bounds worth reporting.
    if (!obj || !obj->activeInHierarchy() || !ComputeNode(obj, n) || n.toScreen.IsDegenerate())
        return false;
    out = ScreenBounds(n.toScreen, n.rect);
    return true;
}

// A false result with a non-null object still fills `out`; only a null object leaves it untouched.
// A disabled canvas counts as an ordinary object.
bool ComputeNode(const GameObject* obj, UiNode& out) {
    if (!obj) return false;
    if (const Canvas* c = obj->GetComponent<Canvas>(); c && c->enabled()) {
        // A canvas nested under another canvas lays out as an ordinary child of it.
        bool nested = false;
        for (Transform* p = obj->transform()->parent(); p && !nested; p = p->parent())
            if (const Canvas* above = p->gameObject()->GetComponent<Canvas>();
                above && above->enabled())
                nested = true;
        if (!nested) {
            out = c->RootNode();
            return true;
        }
    }
    Transform* parent = obj->transform()->parent();
    if (!parent) {
        // Outside every canvas: the screen, one pixel per unit.
        out = UiNode{};
        // A root object outside every canvas takes the whole screen as its node; its own Transform
        // is not applied.
        out.rect = {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
        return false;
    }
    UiNode p;
    // The answer comes from the top of the chain and is passed down unchanged, while `p` is filled
    // either way.
    bool under = ComputeNode(parent->gameObject(), p);
    out = ChildNode(p, obj);
    return under;
}

bool NodeContains(const UiNode& node, Vector2 screenPoint) {
    // A map scaled to 0 has no inverse, so this test must come before the one below.
    if (node.toScreen.IsDegenerate()) return false;
    return node.rect.Contains(node.toScreen.Inverse().Apply(screenPoint));
}

}  // namespace Ui
}  // namespace Engine
