// A process that exits while objects still stand (exit() called inside a frame, as Xlib does when
// the X server goes away) ends cleanly: its colliders are not torn down against the physics
// world, which the exit's static destruction takes away first.
#include <cstdlib>

#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

using ExitTest = PhysicsTest;

TEST_F(ExitTest, AnExitWithCollidersStandingEndsCleanly) {
    EXPECT_EXIT(
        {
            Floor();
            GameObject* crate = Object("Crate", {0, 2, 0});
            Body(crate);
            Box(crate);
            Steps(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Engine::Testing
