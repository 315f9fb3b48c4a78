#pragma once
// LayoutGroup: lines up the active children that have a RectTransform in a row or a column,
// each at its own size with `spacing` between them, the run placed at the start, the centre or
// the end of the group's rect. It owns those children's anchors and anchored positions (on the
// axis across the run they are centred), and applies them when it wakes, when enabled and at the
// end of every frame, so a child shown or hidden this frame is in place when it is drawn.
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace Engine {

enum class LayoutAxis : uint8_t { Horizontal = 0, Vertical = 1 };
template <>
struct EnumNames<LayoutAxis> {
    static constexpr const char* names[] = {"horizontal", "vertical"};
};
enum class LayoutAlignment : uint8_t { Start = 0, Center = 1, End = 2 };
template <>
struct EnumNames<LayoutAlignment> {
    static constexpr const char* names[] = {"start", "center", "end"};
};

class LayoutGroup final : public Component {
public:
    /// Horizontal runs left to right, vertical top to bottom.
    LayoutAxis axis = LayoutAxis::Horizontal;
    float spacing = 0;  ///< canvas units between neighbours
    LayoutAlignment alignment = LayoutAlignment::Center;

    /// Places the children now.
    void Apply();

    void Awake() override { Apply(); }
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
};

}  // namespace Engine
