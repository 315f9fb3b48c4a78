/*
 * Switches a state on and off and keeps the graphic in step with it. Clicks go through SetIsOn,
 * and both setters and Awake finish the change with ShowState.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Reflect.h"

namespace Engine {

UPFLOAT_REGISTER(Toggle, "Toggle") {
    t.Base<Selectable>();
    t.Field("isOn", &Toggle::isOn);
    t.Field("graphic", &Toggle::graphic);
    t.Field("onValueChanged", &Toggle::onValueChanged);
    t.Handler("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::ShowState() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    isOn = value;
    // The graphic is updated before listeners run, so a handler sees the finished state and may
    // set it again.
    ShowState();
    onValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    ShowState();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowState();
}

}  // namespace Engine
