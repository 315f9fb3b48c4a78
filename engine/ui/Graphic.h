#pragma once
// Graphic: the base of everything a canvas draws (images, texts). It carries the colour whose
// alpha fades animate, whether it catches the pointer, and the tint its button or toggle applies.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class UiMesh;

class Graphic : public Component, public IAlphaTarget {
public:
    Color color{1, 1, 1, 1};
    /// Catches the pointer inside its rect, whatever its alpha (a faded-out backdrop still
    /// blocks taps until this is cleared).
    bool raycastTarget = true;

    /// Alpha of the colour (0..1), the value alpha tweens animate.
    float GetAlpha() const override { return color.a; }
    void SetAlpha(float value) override { color.a = value; }

    /// Colour multiplier of a selectable's state (pressed, disabled); white when none.
    Color tint() const { return tint_; }
    void SetTint(Color value) { tint_ = value; }

    /// Appends what this graphic draws, given its object's geometry.
    virtual void Populate(UiMesh& mesh, const UiNode& node) = 0;

protected:
    Color drawColor() const { return color * tint_; }

private:
    Color tint_{1, 1, 1, 1};
};

}  // namespace Engine
