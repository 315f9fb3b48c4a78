#include "engine/render/Window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace Engine {

namespace {
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ownsVideo = false;
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    bool mouseDown = false;
    bool textInput = false;  // SDL's text input is on (a text field has the keyboard)
    bool synced = false;
};
WindowState& W() {
    static WindowState w;
    return w;
}

KeyCode KeyFromSdl(SDL_Keycode k, SDL_Scancode sc) {
    if (sc == SDL_SCANCODE_AC_BACK) return KeyCode::Escape;  // the phone's back button
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        default:
            return KeyCode::None;
    }
}

/// Window points (origin top-left) to drawable pixels (origin bottom-left).
Vector2 FromWindow(int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(W().window, &ww, &wh);
    float sx = static_cast<float>(Screen::width) / static_cast<float>(std::max(1, ww));
    float sy = static_cast<float>(Screen::height) / static_cast<float>(std::max(1, wh));
    return {(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(wh - y) - 0.5f) * sy};
}

/// Keeps every shared library loaded so far (the GL driver the new context pulled in) mapped
/// until the process exits. Mesa's drivers leave allocations behind when they are unloaded; a
/// driver that stays mapped keeps them owned, and anything the leak checker still reports is
/// attributed to a named library instead of an anonymous address.
void PinLoadedLibraries() {
    // Names first: dlopen is not called under the loader's lock that dl_iterate_phdr holds.
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &paths);
    for (const std::string& path : paths)
        if (void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
}

Vector2 FromTouch(float fx, float fy) {
    return {fx * static_cast<float>(Screen::width),
            (1.0f - fy) * static_cast<float>(Screen::height)};
}
}  // namespace

bool ParseWindowSize(const std::string& text, int& width, int& height, std::string& error) {
    int w = 0, h = 0;
    char x = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) {
        error = "--window must be WIDTHxHEIGHT such as 540x960, got '" + text + "'";
        return false;
    }
    if (w < 64 || h < 64 || w > 8192 || h > 8192) {
        error = "--window " + text + ": each side must be from 64 to 8192 pixels";
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool Window::Open(const WindowDesc& desc, std::string& error) {
    WindowState& s = W();
    if (s.window) return true;
    // Touches arrive as touches; SDL's copies of them as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display could be opened (") + SDL_GetError() + ")";
        return false;
    }
    s.ownsVideo = true;
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    struct Attempt {
        int profile, major, minor;
    };
    const Attempt core{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, es{SDL_GL_CONTEXT_PROFILE_ES, 3, 0};
    const Attempt attempts[] = {desc.preferGLES ? es : core, desc.preferGLES ? core : es};
    std::string why;
    for (const Attempt& a : attempts) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // Everything is drawn into the renderer's own framebuffer, which has its depth; the
        // window's only receives the finished frame, so a depth buffer there is memory for nothing.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        s.window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, desc.width, desc.height, flags);
        if (!s.window) {
            why = SDL_GetError();
            continue;
        }
        s.context = SDL_GL_CreateContext(s.window);
        if (s.context) break;
        why = SDL_GetError();
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
    }
    if (!s.window) {
        error = "no OpenGL 3.3 or OpenGL ES 3.0 window could be made (" + why + ")";
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    PinLoadedLibraries();
    SDL_GL_SetSwapInterval(1);
    SyncScreen();
    if (!Renderer::InitGL(error)) {
        Close();
        return false;
    }
    return true;
}

void Window::Close() {
    WindowState& s = W();
    if (s.context) {
        Renderer::ShutdownGL();
        SDL_GL_DeleteContext(s.context);
    }
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s = WindowState{};
}

bool Window::isOpen() {
    return W().window != nullptr;
}

std::string Window::videoDriver() {
    const char* d = W().window ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "";
}

void Window::SyncScreen() {
    WindowState& s = W();
    if (!s.window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(s.window, &w, &h);
    if (w > 0 && h > 0) {
        Screen::width = w;
        Screen::height = h;
    }
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(s.window);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
        int ww = 1;
        SDL_GetWindowSize(s.window, &ww, nullptr);
        Screen::dpi = ddpi * static_cast<float>(w) / static_cast<float>(std::max(1, ww));
    }
}

bool Window::PumpEvents() {
    WindowState& s = W();
    bool open = true;
    // On a phone this raises and lowers the on-screen keyboard; on the desktop SDL starts text
    // input by itself, so it is set to what a focused field wants from the first pump on.
    if (s.window && (Input::textInputWanted() != s.textInput || !s.synced)) {
        s.textInput = Input::textInputWanted();
        s.synced = true;
        if (s.textInput) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                open = false;
                break;
            // A phone sends the app to the background and back; a desktop window loses and
            // regains the keyboard. The game hears both as the app's focus.
            case SDL_APP_WILLENTERBACKGROUND:
                Application::ReportFocus(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                Application::ReportFocus(true);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    open = false;
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    SyncScreen();
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    Application::ReportFocus(false);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    Application::ReportFocus(true);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    s.fingerDown)
                    break;
                s.mouseDown = true;
                Input::PushPointerDown(FromWindow(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !s.mouseDown)
                    break;
                s.mouseDown = false;
                Input::PushPointerUp(FromWindow(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || s.fingerDown) break;
                Input::PushPointerMove(FromWindow(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                if (s.fingerDown || s.mouseDown) break;  // the first finger is the pointer
                s.fingerDown = true;
                s.finger = e.tfinger.fingerId;
                Input::PushPointerDown(FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (s.fingerDown && e.tfinger.fingerId == s.finger)
                    Input::PushPointerMove(FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (s.fingerDown && e.tfinger.fingerId == s.finger) {
                    s.fingerDown = false;
                    Input::PushPointerUp(FromTouch(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat)
                    if (KeyCode k = KeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
                        k != KeyCode::None)
                        Input::PushKeyDown(k);
                break;
            case SDL_TEXTINPUT:
                if (s.textInput) Input::PushText(e.text.text);
                break;
            case SDL_KEYUP:
                if (KeyCode k = KeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
                    k != KeyCode::None)
                    Input::PushKeyUp(k);
                break;
            default:
                break;
        }
    }
    SyncScreen();
    return open;
}

void Window::Swap() {
    if (W().window) SDL_GL_SwapWindow(W().window);
}

}  // namespace Engine
