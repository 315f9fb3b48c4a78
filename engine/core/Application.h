#pragma once
// Application: the app's life as the platform reports it. A phone sends the app to the background
// and back, and ends it; a desktop window loses and regains the keyboard focus, and is closed.
// The platform layer (the window, or the run loop at its end) reports these here, between frames,
// and every enabled component on an active object hears them (OnApplicationFocus,
// OnApplicationQuit).
namespace Engine {

class Application {
public:
    /// The app gained or lost the focus; components hear it only when it changes (the app
    /// starts focused).
    static void ReportFocus(bool hasFocus);
    /// The app is ending: components hear OnApplicationQuit, once per run however often this is
    /// called.
    static void ReportQuit();
    static bool isFocused();
    /// Whether the quit was reported in this run.
    static bool isQuitting();
};

}  // namespace Engine
