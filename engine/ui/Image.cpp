/*
 * Turns an image's fields into boxes in a UiMesh. Populate adds the shadow before the face, then
 * the whole rect for a simple image, or for a filled one a strip (horizontal, vertical) or a fan
 * (radial) sized by fillAmount. Radius and softness are converted to pixels, while rects stay in
 * the node's units and travel with toScreen.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiMesh.h"

namespace Engine {

UPFLOAT_REGISTER(Image, "Image") {
    t.Field("color", &Image::color);
    t.Field("raycastTarget", &Image::raycastTarget);
    t.Field("sprite", &Image::sprite);
    t.Field("shape", &Image::shape);
    t.Field("cornerRadius", &Image::cornerRadius);
    t.Field("shadowColor", &Image::shadowColor);
    t.Field("shadowOffset", &Image::shadowOffset);
    t.Field("shadowSoftness", &Image::shadowSoftness);
    t.Field("type", &Image::type);
    // A component entry's "type" names the component, so content sets this field by this name.
    t.Field("imageType", &Image::type);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillClockwise", &Image::fillClockwise);
}

void Image::Populate(UiMesh& mesh, const UiNode& node) {
    const Color c = drawColor();
    const float px = node.toScreen.linearScale();
    float radius = 0;
    if (shape == ImageShape::RoundedRectangle) radius = cornerRadius * px;
    // Half the shorter side: a 200x100 rect at scale 1 gets a radius of 50, so only a square gives
    // a true circle.
    if (shape == ImageShape::Circle)
        radius = std::min(node.rect.width, node.rect.height) * 0.5f * px;
    if (shadowColor.a > 0) {
        Color s = shadowColor;
        s.a *= c.a;  // a fading image takes its shadow with it
        const Rect r{node.rect.x + shadowOffset.x, node.rect.y + shadowOffset.y, node.rect.width,
                     node.rect.height};
        mesh.AddBox(node.toScreen, r, s, radius, std::max(shadowSoftness * px, 1.0f));
    }
    if (type == ImageType::Simple) {
        mesh.AddBox(node.toScreen, node.rect, c, radius, 0, sprite.Get());
        return;
    }
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    const Rect& r = node.rect;
    if (fillMethod == FillMethod::Horizontal) {
        // For a rect from -100 to 100 and an amount of 0.25, the strip is 50 wide and starts at
        // -100, or at 50 when fillOrigin is 1.
        const float w = r.width * amount;
        const Rect part{fillOrigin == 1 ? r.xMax() - w : r.x, r.y, w, r.height};
        mesh.AddBoxPart(node.toScreen, r, part, c, radius, sprite.Get());
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        const float h = r.height * amount;
        const Rect part{r.x, fillOrigin == 1 ? r.yMax() - h : r.y, r.width, h};
        mesh.AddBoxPart(node.toScreen, r, part, c, radius, sprite.Get());
        return;
    }
    if (amount >= 1) {
        mesh.AddBox(node.toScreen, r, c, radius, 0, sprite.Get());
        return;
    }
    // Radial: a fan round the centre on a circle past the corners; the box's own distance
    // field cuts it to the (rounded) rect.
    const Vector2 centre = r.center();
    // Origins 0, 1, 2 and 3 start at 90, 0, -90 and -180 degrees: top, right, bottom and left.
    const float start = 90.0f - 90.0f * static_cast<float>(std::clamp(fillOrigin, 0, 3));
    const float sweep = 360.0f * amount * (fillClockwise ? -1.0f : 1.0f);
    constexpr int MaxSteps = 72;
    // Each step spans at most 5 degrees: an amount of 0.25 gives 18 steps over 90 degrees. The
    // amount is below 1 here, so steps + 1 points fit in pts.
    const int steps = std::max(1, static_cast<int>(std::ceil(MaxSteps * amount)));
    const float halfStep = std::fabs(sweep) / static_cast<float>(steps) * 0.5f * Mathf::Deg2Rad;
    // A chord's midpoint lies nearer the centre than its ends, by the cosine of half a step.
    // Dividing by it keeps the fan's edges beyond the rect's corners, with one unit to spare.
    const float reach =
        0.5f * std::sqrt(r.width * r.width + r.height * r.height) / std::cos(halfStep) + 1.0f;
    Vector2 pts[MaxSteps + 1];
    for (int i = 0; i <= steps; ++i) {
        const float a =
            (start + sweep * static_cast<float>(i) / static_cast<float>(steps)) * Mathf::Deg2Rad;
        pts[i] = {centre.x + std::cos(a) * reach, centre.y + std::sin(a) * reach};
    }
    mesh.AddBoxFan(node.toScreen, r, centre, pts, static_cast<size_t>(steps) + 1, c, radius,
                   sprite.Get());
}

}  // namespace Engine
