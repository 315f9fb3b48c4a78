// The level checker's watch: a body that tunnels through a wall within one step, or leaves the
// level's box, is found; a body at rest on a wall, a wall of another tag and a move by code are
// not passes.
#include "game/flow/LevelWatch.h"

#include "tests/engine/physics/PhysicsFixture.h"

namespace Engine::Testing {
namespace {

class LevelWatchTest : public PhysicsTest {
protected:
    void TearDown() override {
        LevelWatch::End();
        PhysicsTest::TearDown();
    }
    /// A level root with a thin slab (0.2 thick, standing across x = 0) and a ball under it.
    GameObject* Level(const char* wallTag, Vector3 ballAt, Vector3 velocity, bool gravity) {
        GameObject* level = Object("Level", {});
        GameObject* wall = Object("Wall", {0, 0, 0}, level->transform());
        wall->tag = wallTag;
        Box(wall, {0.2f, 4, 4});
        GameObject* ball = Object("Ball", ballAt, level->transform());
        Ball(ball, 0.1f);
        ball_ = Body(ball, 1.0f, gravity);
        ball_->SetVelocity(velocity);
        return level;
    }
    Rigidbody* ball_ = nullptr;
};

TEST_F(LevelWatchTest, FindsAWallPassedWithinOneStepAndNothingElse) {
    struct Case {
        const char* name;
        const char* tag;
        Vector3 at, velocity;
        bool gravity;
        int passes;
    };
    const Case cases[] = {
        // 150 m/s is 3 m a step: the discrete solver never sees the slab, and the ball's
        // centre is outside it before the step and outside it, on the other side, after: only
        // the segment between the two meets the wall.
        {"a thin ball across a thin wall", "wall", {-1, 0, 0}, {150, 0, 0}, false, 1},
        // 50 m/s ends the first step with the centre inside the slab.
        {"a ball driven into a wall", "wall", {-1, 0, 0}, {50, 0, 0}, false, 1},
        {"the same through scenery of another tag", "Untagged", {-1, 0, 0}, {150, 0, 0}, false, 0},
        {"a slow ball stopped by the wall", "wall", {-1, 0, 0}, {2, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* level = Level(c.tag, c.at, c.velocity, c.gravity);
        LevelWatch::Begin(*level, {}, {-100, -100, -100}, {100, 100, 100});
        Steps(20);  // 60 m at the tunnel's speed
        ASSERT_EQ(static_cast<int>(LevelWatch::wallPasses().size()), c.passes);
        EXPECT_EQ(LevelWatch::bodyCount(), 1);
        if (c.passes) {
            const auto& pass = LevelWatch::wallPasses()[0];
            EXPECT_EQ(pass.body, "Level/Ball");
            EXPECT_EQ(pass.wall, "Level/Wall");
            EXPECT_LT(pass.from.x, -0.1f);
            EXPECT_GT(pass.to.x, c.velocity.x > 100 ? 0.1f : -0.1f);
            EXPECT_NEAR(pass.seconds, 0.02, 1e-6) << "the first step";
        }
        EXPECT_TRUE(LevelWatch::escapes().empty());
        Object::DestroyImmediate(level);
    }
}

TEST_F(LevelWatchTest, ABodyAtRestOnAWallOrMovedByCodeIsNoPass) {
    GameObject* level = Level("wall", {-1, 0, 0}, {}, true);
    GameObject* floor = Object("Floor", {0, -1, 0}, level->transform());
    floor->tag = "wall";
    Box(floor, {10, 1, 4});
    LevelWatch::Begin(*level, {}, {-5, -5, -5}, {5, 5, 5});
    Steps(60);                      // fallen onto the floor and resting there
    ball_->SetPosition({1, 0, 0});  // across the slab, between steps
    Steps(10);
    EXPECT_TRUE(LevelWatch::wallPasses().empty());
    EXPECT_TRUE(LevelWatch::escapes().empty());
    EXPECT_GT(ball_->position().x, 0.5f);
}

TEST_F(LevelWatchTest, ABodyOutsideTheBoxIsAnEscapeOnceUnlessAPropThrownOutOfThePlayPlane) {
    struct Case {
        const char* name;
        bool character;
        Vector3 velocity;  // 0.1 m a step: out of the box after 11
        bool escape;
    };
    const Case cases[] = {
        {"a character flying up", true, {0, 5, 0}, true},
        {"a character thrown at the camera", true, {0, 0, -5}, true},
        {"a prop flying up", false, {0, 5, 0}, true},
        {"a prop thrown at the camera", false, {0, 0, -5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* level = Object("Level", {});
        GameObject* obj = Object("Body", {0, 0, 0}, c.character ? nullptr : level->transform());
        Ball(obj, 0.1f);
        Rigidbody* body = Body(obj, 1.0f, false);
        body->SetVelocity(c.velocity);
        std::vector<Rigidbody*> characters;
        if (c.character) characters.push_back(body);
        LevelWatch::Begin(*level, characters, {-1, -1, -1}, {1, 1, 1});
        Steps(10);
        EXPECT_TRUE(LevelWatch::escapes().empty());
        Steps(40);
        const auto& found = c.escape ? LevelWatch::escapes() : LevelWatch::thrown();
        ASSERT_EQ(found.size(), 1u) << "each body once";
        EXPECT_EQ((c.escape ? LevelWatch::thrown() : LevelWatch::escapes()).size(), 0u);
        EXPECT_EQ(found[0].body, c.character ? "Body" : "Level/Body");
        EXPECT_GT(found[0].position.magnitude(), 1.0f);
        EXPECT_NEAR(found[0].seconds, 0.22, 0.021);
        LevelWatch::End();
        Steps(5);
        EXPECT_EQ(found.size(), 1u) << "the findings stay after the watch";
        Object::DestroyImmediate(level);
        if (c.character) Object::DestroyImmediate(obj);
    }
}

}  // namespace
}  // namespace Engine::Testing
