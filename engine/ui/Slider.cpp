/*
 * Keeps a number in range and mirrors it in the anchors of a fill and a handle. A press or drag
 * goes through FollowPointer, which turns the screen point into a 0 to 1 share of the track, then
 * through SetNormalizedValue to SetValue, which clamps, redraws and notifies. The visuals are also
 * refreshed every LateUpdate, which picks up fields written directly.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

UPFLOAT_REGISTER(Slider, "Slider") {
    t.Base<Selectable>();
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("value", &Slider::value);
    t.Field("direction", &Slider::direction);
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Handler("SetValue", &Slider::SetValue);
}

bool Slider::Validate(std::string& error) {
    // Written as a negation so that a NaN bound is refused too.
    if (!(maxValue > minValue)) {
        error = "maxValue: must be greater than minValue";
        return false;
    }
    return true;
}

float Slider::Clamped(float v) const {
    // The bounds are ordered first because std::clamp is undefined when the low one exceeds the
    // high one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // Avoids a division by zero when the range is empty.
    if (maxValue == minValue) return 0;
    return std::clamp((Clamped(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetValue(float v) {
    // Clamped as well, so a raw value is compared as it was shown: with 5 written into a 0..1
    // slider, SetValue(1) raises nothing.
    const float before = Clamped(value);
    value = Clamped(v);
    UpdateVisuals();
    if (value != before) onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clamped(v);
    UpdateVisuals();
}

// At t = 0.25 the fill spans 0 to 0.25 with the handle at 0.25; reversed, it spans 0.75 to 1 with
// the handle at 0.75. Anchors on the other axis keep their authored values.
void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    auto set = [axis](Vector2& v, float x) { (axis ? v.y : v.x) = x; };
    if (RectTransform* f = fillRect.Get()) {
        set(f->anchorMin, reversed ? 1 - t : 0);
        set(f->anchorMax, reversed ? 1 : t);
    }
    if (RectTransform* h = handleRect.Get()) {
        set(h->anchorMin, reversed ? 1 - t : t);
        set(h->anchorMax, reversed ? 1 - t : t);
    }
}

void Slider::FollowPointer(Vector2 screenPoint) {
    // The track is the fill's (or handle's) parent rect, else the slider's own.
    const GameObject* track = gameObject();
    // The parent is used because the fill's own rect changes with the value and could not serve as
    // a fixed scale.
    if (RectTransform* r = fillRect ? fillRect.Get() : handleRect.Get())
        if (Transform* p = r->transform()->parent()) track = p->gameObject();
    UiNode node;
    if (!Ui::ComputeNode(track, node) || node.toScreen.IsDegenerate()) return;
    const Vector2 local = node.toScreen.Inverse().Apply(screenPoint);
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float span = vertical ? node.rect.height : node.rect.width;
    if (span <= 0) return;
    // Local units start at the pivot, so the rect's origin is subtracted: x = -100, width 200 and
    // a point at 50 give 150 / 200 = 0.75, or 0.25 when reversed.
    float t = vertical ? (local.y - node.rect.y) / span : (local.x - node.rect.x) / span;
    if (reversed) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    // The base call must come first, as it sets the pressed state tested below; a slider that is
    // not interactable stays unpressed and keeps its value.
    Selectable::OnPointerDown(e);
    if (isPressed()) FollowPointer(e.position);
}

void Slider::Awake() {
    Selectable::Awake();
    // Stored back in clamped form without raising onValueChanged.
    value = Clamped(value);
    UpdateVisuals();
}

void Slider::Update() {
    // The pointer need not stay over the slider: the drag goes on while the press lasts, and
    // positions beyond the track clamp to its ends.
    if (!isPressed() || !IsInteractable() || !Input::GetMouseButton(0)) return;
    const Vector3 m = Input::mousePosition();
    FollowPointer({m.x, m.y});
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    UpdateVisuals();
}

}  // namespace Engine
