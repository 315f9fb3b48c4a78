#pragma once
// Toggle: an on/off switch. Setting a new value, by a click or by code, raises onValueChanged
// with it; setting the value it already has raises nothing. Its graphic (the check mark or the
// lit face) is enabled exactly while it is on.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class Toggle : public Selectable {
public:
    bool isOn = true;
    Ref<Graphic> graphic;  ///< shown while on
    UiEvent<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    /// Sets the state; raises onValueChanged when it changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(const PointerEventData& e) override;
    void Awake() override;

private:
    void ShowState();
};

}  // namespace Engine
