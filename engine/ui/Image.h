#pragma once
// Image: a coloured rectangle, rounded box, circle or sprite, optionally over a soft drop
// shadow; the face of buttons, badges, panels and backdrops.
#include "engine/core/FieldCodec.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Sprite;

enum class ImageShape : uint8_t { Rectangle = 0, RoundedRectangle = 1, Circle = 2 };
template <>
struct EnumNames<ImageShape> {
    static constexpr const char* names[] = {"rectangle", "roundedRectangle", "circle"};
};

class Image : public Graphic {
public:
    Ref<Sprite> sprite;  ///< drawn tinted by the colour; none draws the flat colour
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 24;        ///< canvas units, for rounded rectangles
    Color shadowColor{0, 0, 0, 0};  ///< alpha 0: no shadow
    Vector2 shadowOffset{0, -8};    ///< canvas units
    float shadowSoftness = 16;      ///< blur spread (canvas units)

    void Populate(UiMesh& mesh, const UiNode& node) override;
};

}  // namespace Engine
