#pragma once
// Input: the primary pointer (mouse or first touch) and keys, as the game reads them each frame.
// Backends (the window, a script) push raw events; the frame turns them into down / held / up.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class KeyCode : int32_t {
    None = 0,
    Escape,
    Space,
    Return,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

/// Key by its script name ("escape", "space", "a", "f1", ...); None when unknown.
KeyCode KeyFromName(std::string_view name);

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       ///< pixels, origin bottom-left
    Vector2 deltaPosition;  ///< pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    /// Mouse button (0 = the primary pointer) pressed this frame.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    /// Pointer position in pixels, origin bottom-left (z is 0).
    static Vector3 mousePosition();
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    /// The primary pointer as a touch while it is down.
    static int touchCount();
    static Touch GetTouch(int index);
    /// Text typed this frame (UTF-8), in order, with "\b" for each Backspace and "\n" for each
    /// Return pressed; what a focused text field takes.
    static const std::string& inputString();
    /// Whether a text field wants the keyboard; the window backend starts or stops the platform's
    /// text input (the on-screen keyboard on a phone) to match.
    static void SetTextInputWanted(bool wanted);
    static bool textInputWanted();

    // Backend side: raw events in the order they happened, applied at the next frame start.
    static void PushPointerDown(Vector2 pixels);
    static void PushPointerMove(Vector2 pixels);
    static void PushPointerUp(Vector2 pixels);
    static void PushKeyDown(KeyCode key);
    static void PushKeyUp(KeyCode key);
    /// A key pressed and released within one frame (scripts).
    static void PushKeyTap(KeyCode key);
    /// Typed text (UTF-8, no control characters).
    static void PushText(std::string utf8);
    /// Applies pushed events (the frame's first step).
    static void BeginFrame();
    static void Reset();
};

}  // namespace Engine
