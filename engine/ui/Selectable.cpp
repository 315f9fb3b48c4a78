#include "engine/ui/Selectable.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace Engine {

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::UpdateTint() {
    Graphic* g = graphic();
    if (!g) return;
    if (!isActiveAndEnabled())
        g->SetTint(Color::white());
    else if (!interactable)
        g->SetTint(disabledColor);
    else
        g->SetTint(pressed_ ? pressedColor : normalColor);
}

void Selectable::OnPointerDown(const PointerEventData&) {
    pressed_ = IsInteractable();
    UpdateTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    UpdateTint();
}

void Selectable::Awake() {
    UpdateTint();
}
void Selectable::OnEnable() {
    UpdateTint();
}

void Selectable::OnDisable() {
    pressed_ = false;
    visualScale_ = 1;
    UpdateTint();
}

// Game code flips `interactable` directly; the tint follows within the frame.
void Selectable::LateUpdate() {
    if (!interactable) pressed_ = false;
    UpdateTint();
    // A fixed share of the remaining way per frame: quick in, quick back.
    const float target = pressed_ ? pressedScale : 1.0f;
    visualScale_ += (target - visualScale_) * 0.5f;
    if (std::fabs(target - visualScale_) < 1e-3f) visualScale_ = target;
}

}  // namespace Engine
