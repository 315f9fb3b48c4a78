// Handlers bound in content: a binding that names no real handler, or gives it the wrong
// argument, is a load error that names the file and the place, never a click that silently
// does nothing at play time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/serial/ContentLoader.h"
#include "tests/support/TestWorld.h"

namespace Engine::Testing {
namespace {

class BindingTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        root = MakeTempDir("bindings");
        Assets::SetRoot(root);
        ContentLoader::ClearCache();
    }
    /// Loads a scene with a labelled button and a toggle whose events are `onClick` and
    /// `onValueChanged`; the error text, or "" on success.
    std::string LoadWith(const std::string& onClick, const std::string& onValueChanged) {
        const std::string scene = R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Label", "id": "label", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
              {"name": "Button", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                                {"type": "Button", "onClick": )" +
                                  onClick + R"(}]},
              {"name": "Toggle", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                                {"type": "Toggle", "onValueChanged": )" +
                                  onValueChanged + R"(}]}]}]})";
        const std::filesystem::path p = std::filesystem::path(root) / "scenes/s.json";
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << scene;
        SceneManager::SetBuildList({{0, "s", "scenes/s.json"}});
        ContentLoader::ClearCache();
        std::string error;
        return SceneManager::LoadSceneNow(0, error) ? "" : error;
    }
    std::string root;
};

TEST_F(BindingTest, BadBindingsAreLoadErrorsNamingThePlace) {
    const std::string label = R"({"ref": "label", "component": "Text"})";
    const std::string button = "/objects/0/children/1/components/2/onClick";
    const std::string toggle = "/objects/0/children/2/components/2/onValueChanged";
    struct Case {
        const char* what;
        std::string onClick, onValueChanged;
        std::string where, message;  // where: the JSON path the error names
    };
    const Case cases[] = {
        {"misspelt handler", R"([{"target": )" + label + R"(, "method": "SetTxt", "arg": "x"}])", "[]",
         button, "Text has no handler \"SetTxt\""},
        {"unknown component type", R"([{"target": {"ref": "label", "component": "Txet"}, "method": "SetText"}])",
         "[]", button, "unknown component type \"Txet\""},
        {"a click has no value to pass", R"([{"target": )" + label + R"(, "method": "SetText"}])", "[]", button,
         "Text.SetText needs an \"arg\""},
        {"an argument nothing takes",
         R"([{"target": {"ref": "label", "component": "Rigidbody"}, "method": "WakeUp", "arg": 1}])", "[]", button,
         "Rigidbody.WakeUp takes no argument"},
        {"unknown field", R"([{"target": )" + label + R"(, "method": "SetText", "arg": "a", "args": 1}])", "[]",
         button, "unknown field \"args\""},
        {"target of the wrong type", R"([{"target": {"ref": "label", "component": "Toggle"}, "method": "SetIsOn", "arg": true}])",
         "[]", button, "object 'label' has no Toggle"},
        {"dangling target", "[]", R"([{"target": {"ref": "ghost", "component": "Text"}, "method": "SetText"}])", toggle,
         "no object with id 'ghost'"},
        {"not a list", R"({"target": )" + label + R"(, "method": "SetText"})", "[]", button, "expected a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::Reset();
        const std::string error = LoadWith(c.onClick, c.onValueChanged);
        EXPECT_NE(error.find("scenes/s.json: " + c.where), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(World::SceneObjects().empty()) << "a failed load leaves nothing built";
    }
    // The same scene with valid bindings loads: the faults above are the bindings' own.
    World::Reset();
    EXPECT_EQ(LoadWith(R"([{"target": )" + label + R"(, "method": "SetText", "arg": "ok"}])",
                       R"([{"target": {"ref": "label", "component": "Text"}, "method": "SetText", "arg": "on"}])"),
              "");
}

}  // namespace
}  // namespace Engine::Testing
