#include "engine/ui/Image.h"

#include <algorithm>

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
}

void Image::Populate(UiMesh& mesh, const UiNode& node) {
    const Color c = drawColor();
    const float px = node.toScreen.linearScale();
    float radius = 0;
    if (shape == ImageShape::RoundedRectangle) radius = cornerRadius * px;
    if (shape == ImageShape::Circle)
        radius = std::min(node.rect.width, node.rect.height) * 0.5f * px;
    if (shadowColor.a > 0) {
        Color s = shadowColor;
        s.a *= c.a;  // a fading image takes its shadow with it
        const Rect r{node.rect.x + shadowOffset.x, node.rect.y + shadowOffset.y, node.rect.width,
                     node.rect.height};
        mesh.AddBox(node.toScreen, r, s, radius, std::max(shadowSoftness * px, 1.0f));
    }
    mesh.AddBox(node.toScreen, node.rect, c, radius, 0, sprite.Get());
}

}  // namespace Engine
