#pragma once
// RectTransform: the rectangle of a UI object, laid out inside its parent's rectangle.
//
// It works with the object's Transform rather than replacing it, so tweens and game code that
// move and scale transforms move and scale UI as well:
//  - the Transform's local position (x, y) is the anchored position: the offset of the pivot
//    from the anchor reference point, in canvas units (z is ignored);
//  - the Transform's local scale (x, y) scales the rect and its children about the pivot; a
//    scale of 0 makes the subtree invisible and it catches no pointer;
//  - the Transform's local rotation about z turns the rect about its pivot.
// A UI object without a RectTransform fills its parent's rect (stretch anchors, no size delta),
// offset, scaled and turned by its Transform in the same way, which makes plain grouping
// objects cheap to author.
#include "engine/core/Component.h"
#include "engine/ui/UiGeometry.h"

namespace Engine {

class Canvas;

/// Where a UI object ends up: its rect in local units (relative to its pivot) and the map from
/// those units to screen pixels.
struct UiNode {
    Rect rect;
    Affine2 toScreen;
    Canvas* canvas = nullptr;
    float canvasScale = 1;  ///< screen pixels per canvas unit
};

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};  ///< fraction of the parent rect, (0, 0) lower left
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};  ///< fraction of this rect that sits at the anchored position
    Vector2 sizeDelta{100.0f, 100.0f};  ///< size beyond the anchors' span (canvas units)

    /// The Transform's local (x, y): the pivot's offset from the anchor reference point.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 value);
    /// Sets anchors and size so the rect is `size` canvas units, anchored at one point.
    void SetAnchorsAndSize(Vector2 anchor, Vector2 size);

    /// The rect in local units (relative to the pivot) at the current screen size.
    Rect rect() const;
    /// Lower-left, upper-left, upper-right, lower-right corners in screen pixels.
    void GetScreenCorners(Vector2 out[4]) const;
};

namespace Ui {
/// Geometry of any object under a canvas (or of the screen when it has none). False when the
/// object is outside every canvas.
bool ComputeNode(const GameObject* obj, UiNode& out);
/// Geometry of a child given its parent's.
UiNode ChildNode(const UiNode& parent, const GameObject* child);
/// The axis-aligned screen rect (pixels, bottom-left origin) an object covers. False when it is
/// outside every canvas, inactive or scaled to 0.
bool ScreenRect(const GameObject* obj, Rect& out);
/// The anchored position that puts the object's pivot at a screen point (its parent's map
/// inverted); its current position when the parent is scaled to 0 or outside every canvas.
Vector2 ScreenToAnchoredPosition(const RectTransform* rt, Vector2 screenPoint);
/// True when `screenPoint` (pixels, bottom-left origin) is inside the node's rect.
bool NodeContains(const UiNode& node, Vector2 screenPoint);
}  // namespace Ui

}  // namespace Engine
