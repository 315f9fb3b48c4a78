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

enum class ImageType : uint8_t { Simple = 0, Filled = 1 };
template <>
struct EnumNames<ImageType> {
    static constexpr const char* names[] = {"simple", "filled"};
};
/// How a filled image grows with its fill amount: from one side across, or round its centre.
enum class FillMethod : uint8_t { Horizontal = 0, Vertical = 1, Radial360 = 2 };
template <>
struct EnumNames<FillMethod> {
    static constexpr const char* names[] = {"horizontal", "vertical", "radial360"};
};

class Image : public Graphic {
public:
    Ref<Sprite> sprite;  ///< drawn tinted by the colour; none draws the flat colour
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 24;        ///< canvas units, for rounded rectangles
    Color shadowColor{0, 0, 0, 0};  ///< alpha 0: no shadow
    Vector2 shadowOffset{0, -8};    ///< canvas units
    float shadowSoftness = 16;      ///< blur spread (canvas units)
    /// Filled: only the fillAmount part of the shape is drawn (its shadow stays whole).
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  ///< 0..1 of the shape shown when filled
    /// The side it fills from: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial
    /// 0 top, 1 right, 2 bottom, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  ///< radial fills

    void Populate(UiMesh& mesh, const UiNode& node) override;
};

}  // namespace Engine
