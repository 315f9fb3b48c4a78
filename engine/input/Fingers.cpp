/*
 * Turns the primary pointer of Input into one finger and raises down, update and up events for it.
 * The frame hook runs Process after Input has applied the frame's events, and Process fills the
 * shared finger state before it invokes a handler. The touch-down frame raises down and then
 * update, while the lift frame raises up alone. Reset drops the touch and the subscribers, so
 * gesture code has to subscribe again after it.
 */
#include "engine/input/Fingers.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace Engine {

namespace {
struct FingerState {
    Finger primary;
    bool touching = false;
    Event<const Finger&> update, down, up;
};
FingerState& F() {
    static FingerState f;
    return f;
}

struct Hooks {
    Hooks() {
        // After input (-100) and the UI (-50), so a handler sees what the UI already did.
        World::AddHook(
            Stage::FrameBegin, [] { Fingers::Process(); }, -40);
        World::AddHook(Stage::Reset, [] { Fingers::Reset(); });
    }
};
const Hooks hooks;

Vector2 Pointer() {
    const Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}
}  // namespace

Vector2 Finger::SwipeScaledDelta() const {
    return SwipeScreenDelta() * Fingers::ScalingFactor();
}
Vector2 Finger::ScaledDelta() const {
    return (screenPosition - lastScreenPosition) * Fingers::ScalingFactor();
}

float Fingers::ScalingFactor() {
    // At 320 dpi a pixel counts 160 / 320 = 0.5 units. A density of 0 or less leaves pixels
    // unscaled.
    return Screen::dpi > 0 ? ReferenceDpi / Screen::dpi : 1.0f;
}

Event<const Finger&>& Fingers::OnFingerUpdate() {
    return F().update;
}
Event<const Finger&>& Fingers::OnFingerDown() {
    return F().down;
}
Event<const Finger&>& Fingers::OnFingerUp() {
    return F().up;
}

int Fingers::count() {
    return F().touching ? 1 : 0;
}

const Finger* Fingers::Get(int index) {
    return index == 0 && F().touching ? &F().primary : nullptr;
}

void Fingers::Process() {
    FingerState& s = F();
    Finger& f = s.primary;
    const Vector2 now = Pointer();
    f.down = f.up = false;
    if (Input::GetMouseButtonDown(0)) {
        f = Finger{};
        f.screenPosition = f.startScreenPosition = f.lastScreenPosition = now;
        f.down = true;
        s.touching = true;
        s.down.Invoke(f);
    } else if (s.touching) {
        // This also runs on the lift frame, so the up event carries the final movement and age.
        f.lastScreenPosition = f.screenPosition;
        f.screenPosition = now;
        f.age += Time::unscaledDeltaTime;
    }
    if (Input::GetMouseButtonUp(0) && s.touching) {
        // Input holds a press for at least one frame, so a lift never shares the touch-down frame.
        f.up = true;
        // Cleared before the event, so inside an up handler count is already 0 and Get returns
        // null; the handler must use its argument.
        s.touching = false;
        s.up.Invoke(f);
        return;
    }
    if (s.touching) s.update.Invoke(f);
}

void Fingers::Reset() {
    FingerState& s = F();
    s.primary = Finger{};
    s.touching = false;
    s.update.RemoveAll();
    s.down.RemoveAll();
    s.up.RemoveAll();
}

}  // namespace Engine
