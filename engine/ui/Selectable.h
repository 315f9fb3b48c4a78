#pragma once
// Selectable: the shared part of buttons and toggles: interactable, and a colour tint of the
// target graphic for the normal, pressed and disabled states.
#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  ///< tinted by state; none: the Graphic on this object
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Drawn size while held (1: no change); the press eases in and springs back. Only the
    /// drawing shrinks: what catches the pointer keeps its rect, so a release near the edge still
    /// counts.
    float pressedScale = 1;

    /// Interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    bool isPressed() const { return pressed_; }
    /// The scale the object and its children are drawn at now.
    float visualScale() const { return visualScale_; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    Graphic* graphic() const;
    /// Applies the tint of the current state.
    void UpdateTint();

private:
    bool pressed_ = false;
    float visualScale_ = 1;
};

}  // namespace Engine
