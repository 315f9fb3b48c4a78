/*
 * Holds the focus and quit flags and passes their changes to enabled components. Each flag is set
 * before the components are called, so a handler that asks isFocused or isQuitting gets the new
 * answer.
 */
#include "engine/core/Application.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace Engine {

namespace {

struct AppState {
    bool focused = true;
    bool quitting = false;
};

AppState& A() {
    static AppState a;
    // A static initialiser runs once, so the first use of A adds a single hook, which restores the
    // defaults at each Reset.
    static const bool hooked = (World::AddHook(Stage::Reset, [] { a = AppState{}; }), true);
    (void)hooked;
    return a;
}

}  // namespace

void Application::ReportFocus(bool hasFocus) {
    AppState& a = A();
    // Once the quit is reported, focus changes are dropped until a Reset.
    if (a.focused == hasFocus || a.quitting) return;
    a.focused = hasFocus;
    World::ForEachEnabled([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void Application::ReportQuit() {
    AppState& a = A();
    if (a.quitting) return;
    a.quitting = true;
    World::ForEachEnabled([](Component& c) { c.OnApplicationQuit(); });
}

bool Application::isFocused() {
    return A().focused;
}
bool Application::isQuitting() {
    return A().quitting;
}

}  // namespace Engine
