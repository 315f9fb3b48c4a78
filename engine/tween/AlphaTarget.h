#pragma once
// What a fade needs from a UI element: its colour's alpha, read and written.

namespace Engine {

/// Implemented by images and texts so tweens can fade them without knowing the UI.
class IAlphaTarget {
public:
    virtual ~IAlphaTarget() = default;
    /// Alpha of the element's colour, 0 (clear) to 1 (opaque).
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace Engine
