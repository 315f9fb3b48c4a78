/*
 * Checks how raw pointer events turn into finger callbacks and how screen distances become
 * density-independent units. Tests push pointer events into Input, run a frame so that Fingers
 * handles them, and look at the copies of Finger their handlers stored. The scaling test fills in
 * a Finger by hand and needs no frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Screen.h"
#include "engine/input/Fingers.h"
#include "engine/input/Input.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

class FingersTest : public TestWorld {
protected:
    void TearDown() override {
        // Screen::dpi is shared state that one test changes, so it is put back for those that
        // count on a pixel being one unit.
        Screen::dpi = 160.0f;
        TestWorld::TearDown();
    }
};

struct Seen {
    int downs = 0, ups = 0;
    std::vector<Finger> updates;
};

TEST_F(FingersTest, OneUpdatePerFrameWhileTouchingWithTheSwipeSinceTouchDown) {
    // Being static, it can be used by the handlers without a capture and stays alive for as long
    // as they are registered.
    static Seen seen;
    Fingers::OnFingerDown().Add([](const Finger&) { ++seen.downs; });
    Fingers::OnFingerUp().Add([](const Finger&) { ++seen.ups; });
    Fingers::OnFingerUpdate().Add([](const Finger& f) { seen.updates.push_back(f); });

    Frames(2);
    EXPECT_TRUE(seen.updates.empty());  // nothing touches
    Input::PushPointerDown({100, 200});
    Frames(1);
    ASSERT_EQ(seen.updates.size(), 1u);  // the touch-down frame has its update
    EXPECT_TRUE(seen.updates[0].down);
    EXPECT_EQ(seen.updates[0].SwipeScreenDelta(), (Vector2{0, 0}));
    Input::PushPointerMove({130, 180});
    Frames(1);
    Input::PushPointerMove({250, 260});
    Frames(1);
    ASSERT_EQ(seen.updates.size(), 3u);
    // The swipe is measured from touch-down, 250 - 100 = 150, and the plain delta from the frame
    // before, 250 - 130 = 120. The reference points into the vector, so it must not be used once
    // another update is appended.
    const Finger& f = seen.updates[2];
    EXPECT_EQ(f.startScreenPosition, (Vector2{100, 200}));
    EXPECT_EQ(f.lastScreenPosition, (Vector2{130, 180}));
    EXPECT_EQ(f.screenPosition, (Vector2{250, 260}));
    EXPECT_FLOAT_EQ(f.SwipeScaledDelta().x, 150.0f);  // 160 dpi: a pixel is one unit
    EXPECT_FLOAT_EQ(f.ScaledDelta().x, 120.0f);
    EXPECT_NEAR(f.age, 2.0f / 60.0f, 1e-5f);
    EXPECT_NE(Fingers::Get(0), nullptr);
    Input::PushPointerUp({250, 260});
    Frames(1);
    EXPECT_EQ(seen.updates.size(), 3u);  // the lift frame has none
    EXPECT_EQ(seen.downs, 1);
    EXPECT_EQ(seen.ups, 1);
    EXPECT_EQ(Fingers::Get(0), nullptr);
    Frames(2);
    EXPECT_EQ(seen.updates.size(), 3u);
    Input::PushPointerDown({400, 400});
    Frames(1);
    ASSERT_EQ(seen.updates.size(), 4u);
    EXPECT_EQ(seen.updates[3].startScreenPosition,
              (Vector2{400, 400}));  // a new touch starts afresh
    EXPECT_FLOAT_EQ(seen.updates[3].age, 0.0f);
}

TEST_F(FingersTest, ScaledUnitsFollowTheScreenDensity) {
    struct Case {
        float dpi;
        float pixels;
        float units;
    };
    // Units are pixels times 160 / dpi: 300 at 480 dpi give 100, and 60 at 96 dpi give 100 too.
    for (const Case c : {Case{160, 300, 300}, Case{480, 300, 100}, Case{96, 60, 100}}) {
        Screen::dpi = c.dpi;
        Finger f;
        f.startScreenPosition = {10, 0};
        f.screenPosition = {10 - c.pixels, 5};
        EXPECT_FLOAT_EQ(f.SwipeScaledDelta().x, -c.units) << c.dpi;
    }
}

}  // namespace
}  // namespace Engine::Testing
