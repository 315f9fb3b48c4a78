// The level checker's look at a template: each fault a level designer can make is named, with
// the object it concerns, and a sound level has none.
#include "game/flow/LevelContentCheck.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Camera.h"
#include "engine/core/Screen.h"
#include "engine/serial/ContentLoader.h"
#include "tests/support/GameFlowFixture.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// A small sound level: a start, a hole with its "Finish" trigger, one obstacle, a textured
// sign, a box around it all.
const char* const kLevel = R"({
 "name": "T",
 "components": [{"type": "LevelData", "player0StartPos": {"ref": "start0"}, "hole": {"ref": "hole"},
                 "obstacles": [{"ref": "plank"}], "boundsMin": [-5, -5, -2], "boundsMax": [5, 5, 2]}],
 "children": [
  {"name": "Start0", "id": "start0", "transform": {"position": [-2, 0, 0]}},
  {"name": "Hole", "id": "hole", "transform": {"position": [2, -1, 0]},
   "components": [{"type": "LevelEndHole"}],
   "children": [{"name": "Finish", "tag": "Finish",
                 "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true}]}]},
  {"name": "Plank", "id": "plank", "transform": {"position": [0, 1, 0]},
   "components": [{"type": "BoxCollider", "size": [2, 0.2, 1]}, {"type": "Rigidbody"}]},
  {"name": "Sign", "components": [{"type": "MeshRenderer", "mesh": "box",
                                   "material": {"texture": "Textures/Sign.png"}}]}
 ]
})";

// Points the asset root at a temporary directory, so the checker reads the templates and the
// texture written by the test itself. The content cache is emptied on both sides of a test, to
// keep templates loaded under one root from being used under another.
class LevelContentCheckTest : public Engine::Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        root_ = Engine::Testing::MakeTempDir("content-check");
        Engine::Assets::SetRoot(root_);
        Engine::ContentLoader::ClearCache();
        fs::create_directories(fs::path(root_) / "Textures");
        // These three letters are no real image, yet the sound level passes with them: the check
        // needs the file to exist, not to decode.
        std::ofstream(fs::path(root_) / "Textures" / "Sign.png") << "png";
    }
    void TearDown() override {
        Engine::ContentLoader::ClearCache();
        TestWorld::TearDown();
    }
    /// The faults of kLevel with `from` replaced by `to`, written as Levels/<name>.
    std::vector<std::string> FaultsWith(const std::string& name, const std::string& from,
                                        const std::string& to, const HomeView* view = nullptr) {
        std::string text = kLevel;
        // Only the first occurrence is replaced. An empty `from` is found at 0 and replaces
        // nothing, which is how the tests ask for kLevel unchanged.
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << "the fixture no longer holds " << from;
        // `replace` would throw at npos, so a text that is not found is reported above and the
        // level goes on unedited.
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return Faults(name, text, view);
    }
    std::vector<std::string> Faults(const std::string& name, const std::string& text,
                                    const HomeView* view = nullptr) {
        // The file lies under Resources with a .json ending, but the checker is given the path
        // without either. The cache is not cleared between calls, so each different text in a test
        // needs a name of its own.
        const fs::path file = fs::path(root_) / "Resources" / "Levels" / (name + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return LevelContentCheck::Faults("Levels/" + name, view);
    }
    std::string root_;
};

// Puts each fault on its own line, so a sound level gives an empty string and a failed expectation
// prints the whole list.
std::string Joined(const std::vector<std::string>& list) {
    std::string all;
    for (const std::string& s : list) all += s + "\n";
    return all;
}

// The sound level and the one without LevelData are compared exactly. The cases below only search
// for their message, so an edit may cause further faults without failing the test.
TEST_F(LevelContentCheckTest, NamesEachFaultOfATemplateAndNoneOfASoundOne) {
    EXPECT_EQ(Joined(FaultsWith("Sound", "", "")), "");
    EXPECT_EQ(Joined(Faults("Plain", R"({"name": "Plain"})")), "its root carries no LevelData\n");
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* says;
    };
    // Each edit must leave valid JSON, which is why some of the replaced texts include a
    // neighbouring comma. In MissingClip the expected path follows from the order in kLevel: Sign
    // is the fourth child, index 3, and the AudioSource is inserted as its first component, index
    // 0.
    const Case cases[] = {
        {"NoFinish", R"("tag": "Finish")", R"("tag": "Untagged")",
         "the hole has no trigger tagged \"Finish\""},
        {"NoStart", R"("player0StartPos": {"ref": "start0"}, )", "",
         "LevelData.player0StartPos (the start point) is not set"},
        {"NoSecondStart", R"("hole": {"ref": "hole"},)",
         R"("hole": {"ref": "hole"}, "isTwoPlayer": true,)",
         "a two-character level without LevelData.player1StartPos"},
        {"ObstacleWithoutBody", R"(, {"type": "Rigidbody"})", "",
         "Levels/ObstacleWithoutBody.json: /components/0/obstacles/0: object 'plank' has no "
         "Rigidbody"},
        {"MissingTemplate", R"({"name": "Sign", )",
         R"({"template": "Prefabs/Nope"}, {"name": "Sign", )", "template 'Prefabs/Nope' not found"},
        {"MissingClip", R"({"name": "Sign", "components": [)",
         R"({"name": "Sign", "components": [{"type": "AudioSource", "clip": {"asset": "audio/nope.wav"}}, )",
         "/children/3/components/0/clip: sound "},
        {"MissingTexture", "Textures/Sign.png", "Textures/Nope.png",
         "Sign: its texture 'Textures/Nope.png' is not in the assets"},
        {"NoBox", R"("boundsMin": [-5, -5, -2], "boundsMax": [5, 5, 2])",
         R"("boundsMin": [0, 0, 0], "boundsMax": [0, 0, 0])", "no box"},
        {"PlankOutOfTheBox", R"("position": [0, 1, 0])", R"("position": [0, 6, 0])",
         "the body Plank at (0.00, 6.00, 0.00) lies outside the box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string faults = Joined(FaultsWith(c.name, c.from, c.to));
        EXPECT_NE(faults.find(c.says), std::string::npos) << faults;
    }
}

// Builds the view by hand, without a scene, so the limits in the expected messages can be worked
// out from the numbers below.
TEST_F(LevelContentCheckTest, TheStartsAndTheHolesTriggerMustLieWithinTheHomeView) {
    // A lens 19 m before the play plane, 1 m up, tilted 9 degrees down, 40 degrees high, on a
    // 1:2.5 screen: about 2.8 m either side of the middle at the floor.
    HomeView view;
    view.lensToWorld = Engine::Matrix4x4::TRS({0, 1, -19}, Engine::Quaternion::Euler(9, 0, 0),
                                              Engine::Vector3::one());
    view.worldToLens = view.lensToWorld.inverse();
    // Half of the 40 degree height, times the width to height ratio 1 / 2.5 = 0.4, gives about
    // 0.146 m of half width per metre of depth. At the trigger's lower edge, y -1.5, the depth
    // along the tilted lens is about 19.16 m, hence the 2.79 in the message.
    view.halfWidthPerDepth = std::tan(20.0f * Engine::Mathf::Deg2Rad) * 0.4f;
    view.nearClip = 0.3f;
    EXPECT_EQ(Joined(FaultsWith("InView", "", "", &view)), "");
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* says;
    };
    // With the hole at x 2.6 the trigger ends at 2.6 + 0.5 = 3.1, past 2.79; in the unchanged
    // level it ends at 2.5. The start point has no width, so its own x of -2.9 is what falls
    // outside.
    const Case cases[] = {
        // The trigger, 1 m wide, reaches x 3.1.
        {"HoleAtTheEdge", R"("position": [2, -1, 0])", R"("position": [2.6, -1, 0])",
         "the hole's \"Finish\" trigger reaches (3.10, -1.50, 0.00), outside the home view (a "
         "1:2.5 screen shows x -2.79..2.79 there)"},
        {"StartAtTheEdge", R"("position": [-2, 0, 0])", R"("position": [-2.9, 0, 0])",
         "the start point Start0 at (-2.90, 0.00, 0.00) lies outside the home view"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string faults = Joined(FaultsWith(c.name, c.from, c.to, &view));
        EXPECT_NE(faults.find(c.says), std::string::npos) << faults;
        // Without a view (a bonus level, which the camera follows) the same level is sound.
        EXPECT_EQ(Joined(FaultsWith(c.name, c.from, c.to)), "");
    }
}

// The screen size is static and outlives the world, so it is put back after each teardown;
// otherwise the last shape tried would reach later tests.
class HomeViewTest : public GameFlowTesting::GameFlow {
protected:
    void TearDown() override {
        GameFlow::TearDown();
        Engine::Screen::width = 540;
        Engine::Screen::height = 960;
    }
};

// Checks the computed view against the live camera: the expected answers come from the lens
// itself, not from fixed numbers, so the two must agree for both screen shapes.
TEST_F(HomeViewTest, SeesAsMuchOfTheLevelAsTheCameraShowsAtHomeOnAScreenOfThatShape) {
    struct Screen {
        int w, h;
    };
    for (const Screen s : {Screen{400, 1000}, Screen{540, 960}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        SetUp();
        // The size is set before the scene opens, so the camera starts out on this shape. The same
        // ratio, 0.4 or 0.5625, is then passed to HomeView.
        Engine::Screen::width = s.w;
        Engine::Screen::height = s.h;
        OpenGameScene();
        Seconds(1.0);  // the camera has turned to its tilt
        const Engine::Camera* lens = Engine::Camera::main();
        ASSERT_NE(lens, nullptr);
        const std::optional<HomeView> view =
            HomeView::OfScene(static_cast<float>(s.w) / static_cast<float>(s.h));
        ASSERT_TRUE(view);
        for (const Engine::Vector3 p : {Engine::Vector3{2.7f, -3.0f, 0},
                                        {-2.9f, -4.5f, 0},
                                        {2.8f, 3.0f, -0.8f},
                                        {0, 6, 0},
                                        {-3.4f, -3.0f, 0}}) {
            SCOPED_TRACE(p.x);
            float left = 0, right = 0;
            const float seen = lens->WorldToViewportPoint(p).x;
            // Viewport x runs from 0 at the left edge of the screen to 1 at the right. Only x is
            // compared, so a point's height matters just through the depth it gives.
            EXPECT_EQ(view->Sees(p, left, right), seen >= 0 && seen <= 1) << seen;
            // `left` and `right` are the world x of the screen's edges at the point's own height
            // and depth, so projecting them back must land on 0 and 1.
            EXPECT_NEAR(lens->WorldToViewportPoint({left, p.y, p.z}).x, 0, 1e-3f);
            EXPECT_NEAR(lens->WorldToViewportPoint({right, p.y, p.z}).x, 1, 1e-3f);
        }
        TearDown();
    }
    // The narrowest screen's view, whatever the screen in hand: about 2.8 m either side at the
    // floor.
    SetUp();
    // The teardown in the loop has put the screen back to 540x960, so the widths below follow from
    // the aspect passed in, not from a screen of that shape.
    OpenGameScene();
    float left = 0, right = 0;
    HomeView::OfScene(HomeView::NarrowAspect)->Sees({0, -3, 0}, left, right);
    EXPECT_NEAR(right, 2.82f, 0.01f);
    EXPECT_NEAR(left, -2.82f, 0.01f);
}

}  // namespace
