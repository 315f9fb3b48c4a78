// The window's mouse and touch events become the game's one pointer.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderFixture.h"

namespace Engine::Testing {
namespace {

using WindowInputTest = RenderTest;

// SDL_Event is a union, so only the member that belongs to the type is filled in. Motion ignores
// the button argument. Passing SDL_TOUCH_MOUSEID as which marks an event as SDL's mouse copy of a
// touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, 0..1 with y running down, and not in
// pixels as for the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

struct Step {
    const char* what;
    std::vector<SDL_Event> events;
    // down and up hold for the one frame in which the press or release arrives; held lasts from
    // the press until just before the release.
    bool down, held, up;
    // A mouse event means the middle of its pixel: (100, 200) becomes 100.5 and 960 - 200.5 =
    // 759.5. A finger's fractions are scaled without that half: (0.25, 0.75) becomes 0.25 * 540 =
    // 135 and 0.25 * 960 = 240.
    Vector2 position;  // pixels, origin bottom-left
};

// The steps are one continuous story: each starts from the pointer the step before left behind, so
// their order matters. While finger 7 is down, neither finger 8 nor the mouse may move the pointer
// or press it again.
TEST_F(WindowInputTest, MouseAndFirstFingerDriveThePointer) {
    // The window is 540x960 points and pixels; window y runs down, the game's y up.
    const Step steps[] = {
        {"press", {Mouse(SDL_MOUSEBUTTONDOWN, 100, 200)}, true, true, false, {100.5f, 759.5f}},
        {"drag", {Mouse(SDL_MOUSEMOTION, 110, 220)}, false, true, false, {110.5f, 739.5f}},
        {"right button and touch copies ignored",
         {Mouse(SDL_MOUSEBUTTONUP, 300, 300, SDL_BUTTON_RIGHT),
          Mouse(SDL_MOUSEBUTTONUP, 300, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          Mouse(SDL_MOUSEMOTION, 300, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
         false, true, false, {110.5f, 739.5f}},
        {"release", {Mouse(SDL_MOUSEBUTTONUP, 120, 240)}, false, false, true, {120.5f, 719.5f}},
        {"finger down", {Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f)}, true, true, false, {135, 240}},
        {"second finger ignored",
         {Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f), Finger(SDL_FINGERMOTION, 8, 0.8f, 0.2f),
          Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)},
         false, true, false, {135, 240}},
        {"first finger moves", {Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f)}, false, true, false,
         {270, 480}},
        {"second finger lifts", {Finger(SDL_FINGERUP, 8, 0.8f, 0.2f)}, false, true, false,
         {270, 480}},
        {"first finger lifts", {Finger(SDL_FINGERUP, 7, 0.75f, 0.25f)}, false, false, true,
         {405, 720}},
    };
    // Events already waiting, such as those from opening the window, would otherwise mix with the
    // first step's.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        for (SDL_Event e : s.events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        ASSERT_TRUE(Window::PumpEvents());
        // All events of a step are pumped together and then seen by a single frame, which is what
        // the down and up checks rely on.
        Frames(1);
        EXPECT_EQ(Input::GetMouseButtonDown(0), s.down);
        EXPECT_EQ(Input::GetMouseButton(0), s.held);
        EXPECT_EQ(Input::GetMouseButtonUp(0), s.up);
        EXPECT_NEAR(Input::mousePosition().x, s.position.x, 0.01f);
        EXPECT_NEAR(Input::mousePosition().y, s.position.y, 0.01f);
    }
}

TEST_F(WindowInputTest, TypedTextReachesInputOnlyWhileAFieldWantsIt) {
    auto typed = [](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
        return e;
    };
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_TRUE(Window::PumpEvents());
    EXPECT_FALSE(SDL_IsTextInputActive());  // no field has the keyboard
    // The unwanted round comes first, so text that was merely held back would turn up in the
    // second round, which expects the string exactly once.
    for (bool wanted : {false, true}) {
        SCOPED_TRACE(wanted);
        Input::SetTextInputWanted(wanted);
        // The wish reaches SDL in PumpEvents, so it takes this call before the state can be
        // checked or text sent.
        ASSERT_TRUE(Window::PumpEvents());
        EXPECT_EQ(SDL_IsTextInputActive() == SDL_TRUE, wanted);
        SDL_Event e = typed("金12");
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        ASSERT_TRUE(Window::PumpEvents());
        Frames(1);
        EXPECT_EQ(Input::inputString(), wanted ? "金12" : "");
    }
    // SDL's text input state belongs to the process and would outlast this test, so it is switched
    // off again.
    Input::SetTextInputWanted(false);
    ASSERT_TRUE(Window::PumpEvents());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowInputTest, ClosingTheWindowEndsTheLoop) {
    for (Uint32 type : {static_cast<Uint32>(SDL_QUIT), static_cast<Uint32>(SDL_WINDOWEVENT)}) {
        SCOPED_TRACE(type);
        SDL_Event e{};
        e.type = type;
        // Only the window event reads this field. SDL_QUIT is recognised by its type alone, so one
        // event setup serves both rounds.
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        // The false answer is given once, by the call that meets the event, and does not stick, so
        // the second round starts clean.
        EXPECT_FALSE(Window::PumpEvents());
        EXPECT_TRUE(Window::PumpEvents());  // nothing left to say so
    }
}

}  // namespace
}  // namespace Engine::Testing
