/*
 * Drives script actions that call component handlers by name, written as "Type.Method" with an
 * optional object path and colon in front and an "arg" where the handler takes one. A probe
 * component records the calls that reach it, and the trace log holds the faults met while running.
 * Faults visible in the text and the registered types make Parse fail, while those that depend on
 * live objects, such as a missing path or several instances, show up as log lines when the action
 * runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/input/Script.h"
#include "tests/support/TestWorld.h"

namespace Engine {
namespace {

// Records each call as text, so one comparison checks which handlers ran, in what order and with
// what argument.
class CallProbe : public Component {
public:
    std::vector<std::string> calls;
    void StartLevel() { calls.push_back("StartLevel"); }
    void SetLevel(int level) { calls.push_back("SetLevel " + std::to_string(level)); }
};

// The type name itself holds a dot, so in "Test.CallProbe.Fly" the method is the part after the
// last dot.
UPFLOAT_REGISTER(CallProbe, "Test.CallProbe") {
    t.Handler("StartLevel", &CallProbe::StartLevel);
    t.Handler("SetLevel", &CallProbe::SetLevel);
}

class CallActionTest : public Testing::TestWorld {
protected:
    void TearDown() override {
        script.Stop();
        TestWorld::TearDown();
    }
    /// Plays a one-action script and returns the log lines it caused.
    std::vector<std::string> Play(const std::string& action) {
        std::string error;
        // EXPECT is used because gtest's ASSERT macros need a function that returns void. The
        // added brackets let a caller pass several actions joined by commas.
        EXPECT_TRUE(script.Parse("[" + action + "]", "t", error)) << error;
        script.Start();
        Frames(2);
        std::vector<std::string> lines;
        // Reads the whole capture, so lines from an earlier Play are included unless the caller
        // starts a new capture first.
        for (const auto& r : Trace::Of("log")) lines.push_back(r["text"]);
        return lines;
    }
    Script script;
};

TEST_F(CallActionTest, ScriptFaultsAreNamedWhenTheScriptIsRead) {
    // The two large arguments catch silent wrapping: 4294967298 is 2^32 + 2 and would become 2 in
    // 32 bits, and 18446744073709551614 is 2^64 - 2 and would become -2 as a signed number.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"at": 0, "call": "StartLevel"})", "\"call\" must be \"Type.Method\""},
        {R"({"at": 0, "call": 5})", "\"call\" must be \"Type.Method\""},
        {R"({"at": 0, "call": ":Test.CallProbe.StartLevel"})", "\"call\" must be \"Type.Method\""},
        {R"({"at": 0, "call": "Nobody.StartLevel"})", "unknown component type \"Nobody\""},
        {R"({"at": 0, "call": "Test.CallProbe.Fly"})", "Test.CallProbe has no handler \"Fly\""},
        {R"({"at": 0, "call": "Test.CallProbe.SetLevel"})", "takes an argument; add \"arg\""},
        {R"({"at": 0, "call": "Test.CallProbe.StartLevel", "arg": 1})", "takes no argument"},
        // The argument's type and range are checked when the script is read, not when it runs.
        {R"({"at": 0, "call": "Test.CallProbe.SetLevel", "arg": "four"})",
         "\"arg\": expected an integer, got \"four\""},
        {R"({"at": 0, "call": "Test.CallProbe.SetLevel", "arg": 1.5})",
         "\"arg\": expected an integer"},
        {R"({"at": 0, "call": "Test.CallProbe.SetLevel", "arg": 4294967298})",
         "\"arg\": integer out of range"},
        {R"({"at": 0, "call": "Test.CallProbe.SetLevel", "arg": 18446744073709551614})",
         "\"arg\": integer out of range"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(script.Parse(std::string("[") + text + "]", "bad.json", error));
        EXPECT_NE(error.find("script 'bad.json': action 0"), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST_F(CallActionTest, CallsTheOneLiveInstanceWithItsArgument) {
    auto* probe = GameObject::Create("Manager")->AddComponent<CallProbe>();
    Play(
        R"({"at": 0, "call": "Test.CallProbe.StartLevel"}, {"at": 0, "call": "Test.CallProbe.SetLevel", "arg": 4})");
    // Both actions are due at time 0, so this also fixes that equal times run in the order of the
    // list.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"StartLevel", "SetLevel 4"}));
}

TEST_F(CallActionTest, SeveralInstancesNeedAPathAndThePathPicksOne) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* menu = GameObject::Create("Menu");
    menu->transform()->SetParent(canvas->transform());
    menu->SetActive(false);  // a hidden screen still answers its tester
    auto* inMenu = menu->AddComponent<CallProbe>();
    auto* other = GameObject::Create("Other")->AddComponent<CallProbe>();

    // Without a path two instances match, so neither is called and the log names both by their
    // full paths.
    auto log = Play(R"({"at": 0, "call": "Test.CallProbe.StartLevel"})");
    EXPECT_TRUE(inMenu->calls.empty());
    EXPECT_TRUE(other->calls.empty());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("2 live Test.CallProbe (\"Canvas/Menu\", \"Other\")"),
              std::string::npos)
        << log.back();

    // Drops the line about two instances, so the empty log below speaks for the second script
    // alone.
    Trace::StartCapture();
    log = Play(R"({"at": 0, "call": "Canvas/Menu:Test.CallProbe.SetLevel", "arg": 2})");
    EXPECT_EQ(inMenu->calls, (std::vector<std::string>{"SetLevel 2"}));
    EXPECT_TRUE(other->calls.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(CallActionTest, RunTimeFaultsAreLoggedAndCallNothing) {
    // With a live instance present, the fault in the table can only come from the path.
    auto* probe = GameObject::Create("Manager")->AddComponent<CallProbe>();
    const std::pair<const char*, const char*> cases[] = {
        {R"({"at": 0, "call": "Canvas/Nowhere:Test.CallProbe.StartLevel"})",
         "no object at \"Canvas/Nowhere\""},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        Trace::StartCapture();
        auto log = Play(text);
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.back().find(message), std::string::npos) << log.back();
        script.Stop();
    }
    Object::Destroy(probe->gameObject());
    // Runs a frame so that the destruction has gone through before the script looks for an
    // instance. The type stays registered, so Parse still succeeds and the fault appears at run
    // time.
    Frames(1);
    Trace::StartCapture();
    auto log = Play(R"({"at": 0, "call": "Test.CallProbe.StartLevel"})");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("no live Test.CallProbe"), std::string::npos) << log.back();
}

}  // namespace
}  // namespace Engine
