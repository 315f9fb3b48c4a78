#pragma once
// Fingers: per-finger updates for gesture code. Every frame, after input is read and the UI has
// had the pointer, OnFingerUpdate is raised once for every finger touching the screen, the frame
// it touched down included and the frame it lifted excluded; OnFingerDown and OnFingerUp mark the
// two ends. The primary pointer (the mouse in the window, the first touch, a script's pointer
// headless) is finger 0.
//
// Scaled units are density-independent: a pixel counts ReferenceDpi / Screen::dpi of them, so a
// swipe of the same length on the glass reads the same on a phone and in a desktop window.
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace Engine {

struct Finger {
    int index = 0;                ///< 0: the primary pointer
    Vector2 screenPosition;       ///< pixels, origin bottom-left
    Vector2 startScreenPosition;  ///< where it touched down (pixels)
    Vector2 lastScreenPosition;   ///< where it was last frame (pixels)
    bool down = false;            ///< touched down this frame
    bool up = false;              ///< lifted this frame
    float age = 0;                ///< unscaled seconds since it touched down

    /// Movement since touch-down, in pixels.
    Vector2 SwipeScreenDelta() const { return screenPosition - startScreenPosition; }
    /// Movement since touch-down, in scaled (density-independent) units.
    Vector2 SwipeScaledDelta() const;
    /// Movement since the last frame, in scaled units.
    Vector2 ScaledDelta() const;
};

class Fingers {
public:
    /// Pixel density the scaled units are measured at (dots per inch).
    static constexpr float ReferenceDpi = 160.0f;

    /// Scaled units per pixel at the current screen density.
    static float ScalingFactor();

    /// Every frame, once per finger touching the screen.
    static Event<const Finger&>& OnFingerUpdate();
    /// The frame a finger touched down (before its first update).
    static Event<const Finger&>& OnFingerDown();
    /// The frame a finger lifted (it gets no update that frame).
    static Event<const Finger&>& OnFingerUp();

    /// Fingers touching now (at most one while only the primary pointer feeds them).
    static int count();
    /// The finger of `index`, or null when it is not touching.
    static const Finger* Get(int index);

    /// Reads this frame's pointer and raises the events (the frame hook calls it).
    static void Process();
    static void Reset();
};

}  // namespace Engine
