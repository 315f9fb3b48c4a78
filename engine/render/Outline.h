#pragma once
// Outline: the highlight rim of a body (selectable props, the puppet while aiming).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

/// Highlights every mesh of its object and children with a coloured rim. Switched on and off
/// with its enabled flag.
class Outline : public Component {
public:
    Color color{1.0f, 1.0f, 1.0f, 1};
    float width = 9.0f;  ///< rim width in pixels of a 1920-pixel-high screen

    /// Factor on the width of every rim, 1 unless animated: the pulse of the selection
    /// highlight (a TweenAnimation of type OutlineWidth). Back to 1 when the world resets.
    static inline float widthScale = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
