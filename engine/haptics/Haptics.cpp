/*
 * Turns a haptic impulse into a trace event and, once rumble is switched on, into motor pulses on
 * one SDL game controller. Play sends the first pulse at once; a pattern's later pulse waits in a
 * shared list that a FrameBegin hook drains against unscaled time, so it needs frames to keep
 * running. Disabling haptics, leaving rumble mode or resetting the world empties that list.
 */
#include "engine/haptics/Haptics.h"

#include <SDL2/SDL.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

namespace Engine {

namespace {

struct Pulse {
    uint16_t low, high;  // motor strengths
    uint32_t ms;
};

struct Pending {
    double at;  // unscaled seconds
    Pulse pulse;
};

struct State {
    bool enabled = true;
    bool rumble = false;
    SDL_GameController* controller = nullptr;
    std::vector<Pending> pending;  // later pulses of a pattern
};

State& S() {
    static State s;
    return s;
}

// Reuses the open handle while its device is attached; after an unplug, closes it and takes the
// first controller that opens. Returns null if none does, and Rumble then does nothing.
SDL_GameController* Controller() {
    State& s = S();
    if (s.controller && SDL_GameControllerGetAttached(s.controller)) return s.controller;
    if (s.controller) {
        SDL_GameControllerClose(s.controller);
        s.controller = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if ((s.controller = SDL_GameControllerOpen(i))) break;
    }
    return s.controller;
}

void Rumble(const Pulse& p) {
    if (SDL_GameController* c = Controller()) SDL_GameControllerRumble(c, p.low, p.high, p.ms);
}

struct Hooks {
    Hooks() {
        World::AddHook(Stage::FrameBegin, [] {
            State& s = S();
            if (s.pending.empty()) return;
            const double now = Time::unscaledTime;
            // The predicate plays each due pulse as it marks it for removal, so none fires twice.
            std::erase_if(s.pending, [now](const Pending& p) {
                if (p.at > now) return false;
                Rumble(p.pulse);
                return true;
            });
        });
        // Rumble mode and the open controller survive a reset.
        World::AddHook(Stage::Reset, [] {
            S().pending.clear();
            S().enabled = true;
        });
    }
};
const Hooks hooks;

}  // namespace

const char* HapticName(HapticImpulse impulse) {
    switch (impulse) {
        case HapticImpulse::Light:
            return "light";
        case HapticImpulse::Heavy:
            return "heavy";
        case HapticImpulse::Success:
            return "success";
    }
    return "light";
}

void Haptics::Play(HapticImpulse impulse) {
    State& s = S();
    if (!s.enabled) return;
    Trace::Emit("haptic", {{"impulse", HapticName(impulse)}});
    if (!s.rumble) return;
    switch (impulse) {
        case HapticImpulse::Light:
            Rumble({0x1800, 0x5000, 35});
            break;
        case HapticImpulse::Heavy:
            Rumble({0xC000, 0xFFFF, 90});
            break;
        case HapticImpulse::Success:
            Rumble({0x3000, 0x9000, 60});
            // Due 130 ms after a 60 ms pulse starts, leaving about 70 ms of stillness, or more if
            // the next frame is late.
            s.pending.push_back({Time::unscaledTime + 0.13, {0x6000, 0xD000, 110}});
            break;
    }
}

void Haptics::SetEnabled(bool enabled) {
    S().enabled = enabled;
    Trace::Emit("haptic", {{"enabled", enabled}});
    if (!enabled) S().pending.clear();
}

bool Haptics::enabled() {
    return S().enabled;
}

void Haptics::UseRumble(bool on) {
    State& s = S();
    // Keeps SDL's init and quit paired. A failed init leaves rumble false, so a later call tries
    // again.
    if (on == s.rumble) return;
    if (on) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Warning(std::string("haptics: game controllers unavailable (") + SDL_GetError() +
                         ")");
            return;
        }
        s.rumble = true;
        return;
    }
    // The controller has to be closed before its subsystem shuts down.
    if (s.controller) SDL_GameControllerClose(s.controller);
    s.controller = nullptr;
    s.pending.clear();
    s.rumble = false;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

const char* Haptics::backendName() {
    return S().rumble ? "rumble" : "log";
}

}  // namespace Engine
