#pragma once
// Canvas: the root of a screen-space UI drawn over the 3D world.
//
// Content is authored for a 1080x1920 reference screen. The canvas scales it uniformly by
// min(width / 1080, height / 1920): the whole reference area is always on screen, and a window
// of another shape gains canvas units on one axis (a taller phone gets more height, a tablet
// more width), which anchors then share out. On 9:16 windows (540x960, 1080x1920) the scale is
// exactly 0.5 or 1, so text is rasterised at whole pixel sizes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Canvas final : public Component {
public:
    Vector2 referenceResolution{1080.0f, 1920.0f};
    /// Canvases draw in ascending order (ties in creation order); later ones are on top.
    int sortingOrder = 0;

    /// Screen pixels per canvas unit for a screen size.
    static float ScaleFor(Vector2 screenPixels, Vector2 reference);
    /// Screen pixels per canvas unit now.
    float scaleFactor() const;
    /// The canvas's own rect (canvas units) and map to the screen.
    UiNode RootNode() const;

    /// Enabled top-level canvases (no canvas above them) in drawing order.
    static std::vector<Canvas*> RootCanvases();
    /// The same into `out` (cleared first), so a caller that runs every frame can keep its buffer.
    static void RootCanvases(std::vector<Canvas*>& out);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
