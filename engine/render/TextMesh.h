#pragma once
// TextMesh: a label in the 3D world (a puppet's value, a floor's number, a level title), in any
// of the game's characters. The text lies in the object's x-y plane and reads correctly from
// the camera's side (-z); it is lit by nothing and drawn over by nearer things.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

namespace Engine {

/// Which point of the text block sits at the object's position.
enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <>
struct EnumNames<TextAnchor> {
    static constexpr const char* names[] = {"upperLeft",  "upperCenter",  "upperRight",
                                            "middleLeft", "middleCenter", "middleRight",
                                            "lowerLeft",  "lowerCenter",  "lowerRight"};
};

enum class TextAlignment : uint8_t { Left, Center, Right };
template <>
struct EnumNames<TextAlignment> {
    static constexpr const char* names[] = {"left", "center", "right"};
};

/// One glyph of a laid-out label, in the object's space (m), y up.
struct TextQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;  ///< v0 at the glyph's top
    int page;              ///< atlas page of the game's font
};

class TextMesh : public Component {
public:
    std::string text;            ///< UTF-8; "\n" breaks lines
    float characterSize = 0.5f;  ///< height of one line of text in the world (m)
    int fontSize = 64;           ///< pixel size glyphs are rasterised at (sharpness only)
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    Color color{1, 1, 1, 1};
    float lineSpacing = 1.0f;  ///< multiple of the line height
    Color outlineColor{0, 0, 0,
                       0};  ///< a rim keeps labels readable on any backdrop; alpha 0 for none

    /// Lays the text out in the object's space with the game's font; returns false when no
    /// font is available. `width` and `height` receive the block's size (m).
    bool Layout(std::vector<TextQuad>& out, float& width, float& height) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
