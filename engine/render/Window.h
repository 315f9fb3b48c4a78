#pragma once
// Window: the game's one window with its OpenGL context (SDL2), and the source of pointer, touch
// and key input. The mouse is the finger: its left button and the first touch drive the primary
// pointer of Input, in drawable pixels with the origin at the bottom left.
#include <string>

namespace Engine {

struct WindowDesc {
    int width = 540;  ///< in screen points (the drawable is larger on a high-DPI screen)
    int height = 960;
    std::string title = "Upfloat";
    bool hidden = false;
    /// Try a GLES 3.0 context before GL 3.3 core (the phone's API, for tests on the desktop).
    bool preferGLES = false;
};

class Window {
public:
    /// Opens the window, makes a GL 3.3 core context (else GLES 3.0) and starts the renderer.
    /// False with `error` when there is no display or no usable GL.
    static bool Open(const WindowDesc& desc, std::string& error);
    static void Close();
    static bool isOpen();
    /// Name of SDL's video driver ("x11", "wayland", "offscreen", ...), empty when closed.
    static std::string videoDriver();
    /// Hands pending events to Input and updates Screen from the drawable size; false once the
    /// player closed the window.
    static bool PumpEvents();
    /// Shows the frame drawn since the last swap.
    static void Swap();
    /// Screen::width and height from the drawable, dpi from the display.
    static void SyncScreen();
};

/// Reads "WxH" (e.g. "540x960"); false with `error` for anything else or sizes outside 64..8192.
bool ParseWindowSize(const std::string& text, int& width, int& height, std::string& error);

}  // namespace Engine
