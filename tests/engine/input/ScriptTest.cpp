/*
 * Plays JSON lists of timed input actions through the engine and checks what reaches Input, then
 * checks that malformed lists are refused with a useful message. A test parses the text, starts
 * the script, runs world frames and reads the buttons, keys, pointer and typed text from the
 * static Input state after them. Parse has to succeed before Start, so it is asserted first. Times
 * are seconds from the start and become frame numbers at 60 frames a second, and pointer positions
 * are scaled from reference pixels to the screen size that the fixture sets.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Script.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

class ScriptTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Half the 1080 pixel reference width, so a scripted position is halved on its way to
        // Input: [1080, 960] arrives as (540, 480). Changing this size changes the positions
        // expected in the tests.
        Screen::width = 540;
        Screen::height = 960;
    }
    void TearDown() override {
        // Runs even when a failed ASSERT ends a test early. The long drag test ends with its
        // script still pending, so the script has to be stopped here, before the world it plays
        // into is torn down.
        script.Stop();
        TestWorld::TearDown();
    }
    Script script;
};

TEST_F(ScriptTest, ActionsReachInputOnTheFrameTheirTimeFallsIn) {
    std::string error;
    ASSERT_TRUE(script.Parse(R"([{"at": 0.5, "tap": [1080, 960]}, {"at": 1.0, "key": "escape"}])", "t", error))
        << error;
    script.Start();
    int downFrame = -1, upFrame = -1, keyFrame = -1;
    Vector3 downAt;
    // The last action is due on frame 60, so 70 frames leave a margin in which a late or repeated
    // event would still overwrite the recorded frame and fail the test.
    for (int i = 0; i < 70; ++i) {
        World::RunFrame(Time::FrameTicks);
        if (Input::GetMouseButtonDown(0)) {
            downFrame = Time::frameCount;
            downAt = Input::mousePosition();
        }
        if (Input::GetMouseButtonUp(0)) upFrame = Time::frameCount;
        if (Input::GetKeyDown(KeyCode::Escape)) keyFrame = Time::frameCount;
    }
    EXPECT_EQ(downFrame, 30);  // 0.5 s is the end of frame 30
    EXPECT_EQ(upFrame, 31);    // held for one frame
    EXPECT_EQ(keyFrame, 60);
    EXPECT_FLOAT_EQ(downAt.x, 540.0f);  // reference pixels scaled to the screen
    EXPECT_FLOAT_EQ(downAt.y, 480.0f);
}

TEST_F(ScriptTest, DragMovesThePointerOverItsSeconds) {
    std::string error;
    ASSERT_TRUE(script.Parse(R"([{"at": 0, "drag": {"from": [0, 0], "to": [1080, 0], "seconds": 0.5}}])", "t", error))
        << error;
    script.Start();
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Frames(15);
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The drag covers 540 screen pixels in 30 frames, 18 a frame. About half of it is done by now,
    // and the tolerance of 20 allows for being one frame off.
    EXPECT_NEAR(Input::mousePosition().x, 270.0f, 20.0f);
    // Brings the total to 36 frames, past the drag's end at 0.5 s: the button is up and the
    // pointer stays at the end point.
    Frames(20);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 540.0f);
}

TEST_F(ScriptTest, TextIsTypedInOrderWithTheEditingKeysOnItsFrame) {
    std::string error;
    ASSERT_TRUE(script.Parse(R"([{"at": 0.5, "text": "12"}, {"at": 0.5, "key": "backspace"},
                                 {"at": 0.5, "text": "金3"}, {"at": 1.0, "key": "return"}])",
                             "t", error))
        << error;
    script.Start();
    std::string typed;
    int typedFrame = -1, returnFrame = -1;
    for (int i = 0; i < 70; ++i) {
        World::RunFrame(Time::FrameTicks);
        if (Input::inputString() == "\n") returnFrame = Time::frameCount;
        else if (!Input::inputString().empty()) {
            // Assigned, not appended: text spread over two frames would leave only the later part
            // here, so the comparison below also proves that the three actions at 0.5 s arrive
            // together and in list order.
            typed = Input::inputString();
            typedFrame = Time::frameCount;
        }
    }
    EXPECT_EQ(typed, "12\b金3");
    EXPECT_EQ(typedFrame, 30);
    EXPECT_EQ(returnFrame, 60);
}

TEST_F(ScriptTest, BadScriptsAreRefusedWithAMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The huge numbers fail at different stages: 1e400 overflows a double and is refused as JSON,
    // 1e39 fits a double but not a float, so it is refused as not finite, and 1e8 is an ordinary
    // number beyond the time limit.
    const Case cases[] = {
        {"[{\"at\": 1, \"tap\": [1, 2]", "not valid JSON"},
        {"{\"at\": 1}", "expected a list of actions"},
        {"[{\"at\": 1, \"jump\": [1, 2]}]", "action 0: unknown action \"jump\""},
        {"[{\"tap\": [1, 2]}]", "action 0: missing \"at\""},
        {"[{\"at\": 1, \"tap\": [1, 2]}, {\"at\": -1, \"tap\": [1, 2]}]",
         "action 1: \"at\" must be a time from 0 to 1e7 seconds"},
        // Numbers out of range, far times, long drags, deep nesting and stray arguments.
        {"[{\"at\": 1e400, \"tap\": [1, 2]}]", "not valid JSON: number overflow"},
        {"[{\"at\": 1e8, \"tap\": [1, 2]}]", "\"at\" must be a time from 0 to 1e7 seconds"},
        {"[{\"at\": 1e300, \"tap\": [1, 2]}]", "\"at\" must be a time from 0 to 1e7 seconds"},
        {"[{\"at\": 1, \"drag\": {\"from\": [1, 2], \"to\": [3, 4], \"seconds\": 1e9}}]",
         "\"seconds\" of a drag must be from 0 to 1e7"},
        {"[{\"at\": 1, \"dragWorld\": {\"from\": [1, 2, 0], \"to\": [3, 4, 0], \"seconds\": 1e9}}]",
         "\"seconds\" of a dragWorld must be from 0 to 1e7"},
        {"[{\"at\": 1, \"tap\": [1e39, 2]}]", "\"tap\" must be finite"},
        {"[{\"at\": 1, \"tapWorld\": [0, 1e39, 0]}]",
         "\"tapWorld\" must be a world point of three finite numbers"},
        {"[{\"at\": 1, \"tap\": [1, 2], \"arg\": 3}]", "\"tap\" takes no \"arg\""},
        {"[{\"at\": 1, \"click\": \"Canvas/Play\", \"arg\": 3}]", "\"click\" takes no \"arg\""},
        {"[{\"at\": 1, \"tapWorld\": [0, 0, 0], \"arg\": 3}]", "\"tapWorld\" takes no \"arg\""},
        {"[{\"at\": 1, \"tap\": [1]}]", "\"tap\" must be [x, y]"},
        {"[{\"at\": 1, \"drag\": {\"from\": [1, 2]}}]", "\"drag\" needs \"from\" and \"to\""},
        {"[{\"at\": 1, \"key\": \"hyper\"}]", "\"key\" must name a key"},
        {"[{\"at\": 1}]", "no action besides \"at\""},
        {"[{\"at\": 1, \"tap\": [1, 2], \"up\": [1, 2]}]", "more than one action"},
        {"[{\"at\": 1, \"dragWorld\": {}}]", ""},
        {"[{\"at\": 1, \"text\": 12}]", "\"text\" must be the text typed"},
        {"[{\"at\": 1, \"text\": \"\"}]", "\"text\" must be the text typed"},
        {"[{\"at\": 1, \"text\": \"1\\b\"}]", "control character"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, "bad.json", error)) << c.text;
        // The name handed to Parse has to appear in each message, so that the author of a script
        // can tell which file is at fault.
        EXPECT_NE(error.find("script 'bad.json'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    }
    // Nesting deep enough to overflow a recursive copy or message is refused, with a short message.
    for (const char* open : {"[", "{\"a\":"}) {
        std::string deep;
        // The brackets are never closed, so the text is also broken JSON. The depth limit has to
        // be reported before the parser gets to the end of the text.
        for (int i = 0; i < 100000; ++i) deep += open;
        std::string error;
        EXPECT_FALSE(script.Parse("[{\"at\": 1, \"call\": " + deep + "}]", "bad.json", error));
        EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos)
            << error.substr(0, 200);
        EXPECT_LT(error.size(), 200u);
    }
    // Keys and names of any length are quoted in a few words.
    const std::string huge(100000, 'q');
    // The long name stands once as the action itself and once as a key inside a drag, as both
    // kinds of unknown name are quoted in a message.
    for (const std::string& text :
         {R"([{"at": 1, ")" + huge + R"(": 1}])",
          R"([{"at": 1, "drag": {"from": [1, 2], "to": [3, 4], ")" + huge + R"(": 1}}])"}) {
        std::string error;
        EXPECT_FALSE(script.Parse(text, "bad.json", error));
        EXPECT_NE(error.find("qqq"), std::string::npos) << error.substr(0, 200);
        EXPECT_LT(error.size(), 1100u);
    }
}

TEST_F(ScriptTest, ALongDragCostsOneActionAndEndsOnTime) {
    std::string error;
    ASSERT_TRUE(script.Parse(
        R"([{"at": 0, "drag": {"from": [0, 0], "to": [1080, 0], "seconds": 1e7}}])", "t", error))
        << error;
    EXPECT_DOUBLE_EQ(script.lastActionSeconds(), 1e7);
    script.Start();
    Frames(3);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_GT(Input::mousePosition().x, 0.0f) << "the drag is under way";
    // Three frames are 0.05 s of 1e7 s, which moves the pointer by about 540 * 0.05 / 1e7 =
    // 0.0000027 pixels: more than nothing, but far below this bound.
    EXPECT_LT(Input::mousePosition().x, 0.01f);
    EXPECT_TRUE(script.pending());
}

}  // namespace
}  // namespace Engine::Testing
