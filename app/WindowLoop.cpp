#include "app/WindowLoop.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {
bool HasDisplay() {
    auto set = [](const char* v) { return std::getenv(v) && *std::getenv(v); };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}
std::string SceneName(int buildIndex) {
    for (const Engine::SceneInfo& info : Engine::SceneManager::BuildList())
        if (info.index == buildIndex) return info.name;
    return std::to_string(buildIndex);
}
bool DriverChosen() { return std::getenv("SDL_VIDEODRIVER") && *std::getenv("SDL_VIDEODRIVER"); }
}  // namespace

int OpenGameWindow(const Options& opt) {
    const bool screenshot = !opt.screenshotPath.empty();
    if (!HasDisplay() && !DriverChosen()) {
        if (!screenshot) {
            std::fprintf(stderr,
                         "upfloat: there is no display (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                         "Run with --headless to play without a window, or --screenshot FILE to draw one frame.\n");
            return 1;
        }
        // Mesa draws through EGL without any display server.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    Engine::WindowDesc desc;
    desc.width = opt.windowWidth;
    desc.height = opt.windowHeight;
    desc.hidden = screenshot && !HasDisplay();
    std::string error;
    if (!Engine::Window::Open(desc, error)) {
        std::fprintf(stderr, "upfloat: %s\nRun with --headless to play without a window.\n", error.c_str());
        return 1;
    }
    const std::string driver = Engine::Window::videoDriver();
    if (!screenshot && !DriverChosen() && (driver == "offscreen" || driver == "dummy")) {
        Engine::Window::Close();
        std::fprintf(stderr, "upfloat: there is no display to show a window on.\nRun with --headless to play "
                             "without a window.\n");
        return 1;
    }
    return -1;
}

int RunWindowLoop(const Options& opt, long maxFrames, const std::function<bool()>& quitRequested) {
    using namespace Engine;
    if (!opt.screenshotPath.empty()) {
        // A screenshot replays the same frames as a headless run, so the same --at shows the same
        // moment every time; only the frame that is kept gets drawn.
        const int64_t at = static_cast<int64_t>(opt.screenshotAt * Time::TicksPerSecond + 0.5);
        for (;;) {
            if (!Window::PumpEvents() || quitRequested()) {
                std::fprintf(stderr, "upfloat: the game was closed at %.2f s, before the --at %g s frame; no screenshot was written\n",
                             Time::unscaledTime, opt.screenshotAt);
                return 1;
            }
            const bool last = Time::unscaledTicks + Time::FrameTicks >= at;
            Renderer::SetSkipDrawing(!last);
            World::RunFrame(Time::FrameTicks);
            if (last) break;
        }
        Renderer::SetSkipDrawing(false);
        std::string error;
        if (!Renderer::WriteScreenshot(opt.screenshotPath, error)) {
            std::fprintf(stderr, "upfloat: %s\n", error.c_str());
            return 1;
        }
        Window::Swap();
        return 0;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double carry = 0;  // real seconds not yet turned into ticks
    // The scene whose first frame is on screen, told in the trace once it has been swapped in: a
    // start is only over for the player when the menu shows, not when its scene has loaded.
    int shownScene = -1;
    for (long frame = 0; maxFrames < 0 || frame < maxFrames; ++frame) {
        if (!Window::PumpEvents() || quitRequested()) break;
        Uint64 now = SDL_GetPerformanceCounter();
        carry += static_cast<double>(now - last) / frequency;
        last = now;
        auto ticks = static_cast<int64_t>(carry * Time::TicksPerSecond);
        if (ticks < 1) {
            // Faster than a tick: wait rather than run frames in which no time passes.
            SDL_Delay(1);
            --frame;
            continue;
        }
        carry -= static_cast<double>(ticks) / Time::TicksPerSecond;
        // A stall (a dragged window, a debugger) must not be replayed as one giant step.
        if (ticks > 2 * Time::MaxCatchUpTicks) ticks = 2 * Time::MaxCatchUpTicks;
        const int drawnScene = SceneManager::activeSceneIndex();
        World::RunFrame(ticks);
        Window::Swap();
        if (drawnScene != shownScene) {
            shownScene = drawnScene;
            if (Trace::Enabled())
                Log::Info("scene '" + SceneName(drawnScene) + "': first frame on screen");
        }
        // The game's target frame rate caps the loop where vsync does not (the boot sets 60).
        if (Screen::targetFrameRate > 0) {
            const double budget = 1.0 / Screen::targetFrameRate;
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
    }
    return 0;
}

void CloseGameWindow() { Engine::Window::Close(); }
