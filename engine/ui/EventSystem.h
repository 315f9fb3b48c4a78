#pragma once
// EventSystem: routes the primary pointer to the UI each frame, after input is read.
//
// The topmost raycast target under the pointer is found in drawing order (canvases by sorting
// order, then hierarchy order: later siblings on top). A subtree that is inactive, or scaled to
// 0 anywhere above, catches nothing. Pointer events go to the nearest object, from the hit one up
// through its ancestors, with an enabled component that handles them. A click is delivered when
// the pointer is released over the same click handler it was pressed on, or, for a tap whose
// pointer stayed put all through the press, released over nothing or over the panel the pressed
// button sits on while that button still catches the pointer at its centre (a button that grows
// or slides in moves out from under a tap in its first frames; a covered or hidden one takes no
// click).
//
// World taps read the raw pointer (Input) whatever the UI does; IsPointerOverUi() lets game code
// ignore taps that landed on UI.
#include "engine/core/Math.h"

namespace Engine {

class GameObject;

struct PointerEventData {
    Vector2 position;           ///< pixels, origin bottom-left
    Vector2 pressPosition;      ///< where the press began
    GameObject* hit = nullptr;  ///< the raycast target under the pointer (may be null on release)
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

class EventSystem {
public:
    /// The topmost raycast target at a screen point, or null.
    static GameObject* Raycast(Vector2 screenPoint);
    /// The object whose click handler would take a press on `obj` (itself or an ancestor).
    static GameObject* ClickHandlerOf(GameObject* obj);
    /// True when the pointer is over a raycast target now.
    static bool IsPointerOverUi();
    /// The object pressed and not yet released, or null.
    static GameObject* pressedObject();
    /// Reads this frame's pointer and dispatches (the frame hook calls it).
    static void Process();
    static void Reset();
};

}  // namespace Engine
