#pragma once
// Slider: a value between minValue and maxValue shown by a fill and a handle, and set by a press
// or a drag along it while interactable. The fill's rect spans from the start side to the value
// (its anchors are set along the slider's direction) and the handle sits at the value; both are
// laid out inside their parent's rect (the fill area), which is also the track a drag follows.
//
// Setting a new value, by the pointer or by code, raises onValueChanged with it; setting the
// value it already has raises nothing. A value written straight into `value` shows by the end of
// the frame but raises nothing.
#include "engine/core/FieldCodec.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

enum class SliderDirection : uint8_t {
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3
};
template <>
struct EnumNames<SliderDirection> {
    static constexpr const char* names[] = {"leftToRight", "rightToLeft", "bottomToTop",
                                            "topToBottom"};
};

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    /// The value clamped into range (and rounded when whole numbers) as code or content set it.
    float GetValue() const { return Clamped(value); }
    /// Sets the value (clamped); raises onValueChanged when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEventData& e) override;
    /// A press already set the value; the release adds nothing.
    void OnPointerClick(const PointerEventData&) override {}
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    bool Validate(std::string& error) override;

private:
    float Clamped(float v) const;
    void UpdateVisuals();
    /// Moves the value to where a screen point lies along the track.
    void FollowPointer(Vector2 screenPoint);
};

}  // namespace Engine
