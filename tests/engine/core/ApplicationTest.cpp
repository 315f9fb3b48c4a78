// The app's focus changes and its end, as the platform reports them, reach the components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

// One log for the whole process, in call order. It lies outside the components, so what a
// destroyed listener heard can still be checked.
std::vector<std::string>& Heard() {
    static std::vector<std::string> log;
    return log;
}

class Listener : public Component {
public:
    std::string label;
    bool destroyOtherOnFocus = false;
    // Tested before use, so once the other object is destroyed, later focus changes skip the
    // destruction.
    Ref<GameObject> other;
    void OnApplicationFocus(bool hasFocus) override {
        Heard().push_back(label + (hasFocus ? ".focus" : ".blur"));
        if (destroyOtherOnFocus && other) Object::DestroyImmediate(other.Get());
    }
    void OnApplicationQuit() override { Heard().push_back(label + ".quit"); }
};

class ApplicationTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The log outlives each test, so it is emptied here or entries from an earlier test would
        // fail the comparisons.
        Heard().clear();
    }
    static Listener* Make(const std::string& label) {
        auto* l = GameObject::Create(label)->AddComponent<Listener>();
        l->label = label;
        return l;
    }
};

TEST_F(ApplicationTest, FocusChangesReachEnabledComponentsOnActiveObjectsOnlyWhenTheyChange) {
    Listener* a = Make("a");
    Listener* off = Make("off");
    Listener* hidden = Make("hidden");
    Listener* b = Make("b");
    off->SetEnabled(false);
    hidden->gameObject()->SetActive(false);
    // a destroys b under the walk: b is not called, and nothing dangles.
    a->destroyOtherOnFocus = true;
    // The first blur makes a log its entry and then destroys b, which comes later in the walk. So
    // b.blur must be missing, as must entries from the disabled and the hidden listener.
    a->other = b->gameObject();
    Frames(1);
    Application::ReportFocus(true);  // the app starts focused
    EXPECT_TRUE(Heard().empty());
    Application::ReportFocus(false);
    // Repeats the state already reported, so it must add no second a.blur.
    Application::ReportFocus(false);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a.blur"}));
    EXPECT_FALSE(Application::isFocused());
    Frames(1);
    Application::ReportFocus(true);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a.blur", "a.focus"}));
}

TEST_F(ApplicationTest, QuitIsHeardOnceAndResetStartsANewRun) {
    Make("a");
    Frames(1);
    Application::ReportQuit();
    Application::ReportQuit();
    Application::ReportFocus(false);  // nothing more after the end
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a.quit"}));
    EXPECT_TRUE(Application::isQuitting());
    // Clears both flags: the app was left quitting, and a new run has to start focused.
    World::Reset();
    EXPECT_FALSE(Application::isQuitting());
    EXPECT_TRUE(Application::isFocused());
}

}  // namespace
}  // namespace Engine::Testing
