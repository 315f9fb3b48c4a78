/*
 * Registers the fields of the selectable base and of the button built on it, and turns a pointer
 * click into onClick, dropping the click when IsInteractable() is false at the moment of release.
 */
#include "engine/ui/Button.h"

#include "engine/core/Reflect.h"

namespace Engine {

UPFLOAT_REGISTER(Selectable, "Selectable") {
    t.Field("interactable", &Selectable::interactable);
    t.Field("targetGraphic", &Selectable::targetGraphic);
    t.Field("normalColor", &Selectable::normalColor);
    t.Field("pressedColor", &Selectable::pressedColor);
    t.Field("disabledColor", &Selectable::disabledColor);
    t.Field("pressedScale", &Selectable::pressedScale);
}

UPFLOAT_REGISTER(Button, "Button") {
    t.Base<Selectable>();
    t.Field("onClick", &Button::onClick);
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace Engine
