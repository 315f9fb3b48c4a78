// The level checker's look at a template: each fault a level designer can make is named, with
// the object it concerns, and a sound level has none.
#include "game/flow/LevelContentCheck.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/serial/ContentLoader.h"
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

class LevelContentCheckTest : public Engine::Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        root_ = Engine::Testing::MakeTempDir("content-check");
        Engine::Assets::SetRoot(root_);
        Engine::ContentLoader::ClearCache();
        fs::create_directories(fs::path(root_) / "Textures");
        std::ofstream(fs::path(root_) / "Textures" / "Sign.png") << "png";
    }
    void TearDown() override {
        Engine::ContentLoader::ClearCache();
        TestWorld::TearDown();
    }
    /// The faults of kLevel with `from` replaced by `to`, written as Levels/<name>.
    std::vector<std::string> FaultsWith(const std::string& name, const std::string& from,
                                        const std::string& to) {
        std::string text = kLevel;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << "the fixture no longer holds " << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return Faults(name, text);
    }
    std::vector<std::string> Faults(const std::string& name, const std::string& text) {
        const fs::path file = fs::path(root_) / "Resources" / "Levels" / (name + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return LevelContentCheck::Faults("Levels/" + name);
    }
    std::string root_;
};

std::string Joined(const std::vector<std::string>& list) {
    std::string all;
    for (const std::string& s : list) all += s + "\n";
    return all;
}

TEST_F(LevelContentCheckTest, NamesEachFaultOfATemplateAndNoneOfASoundOne) {
    EXPECT_EQ(Joined(FaultsWith("Sound", "", "")), "");
    EXPECT_EQ(Joined(Faults("Plain", R"({"name": "Plain"})")), "its root carries no LevelData\n");
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* says;
    };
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

}  // namespace
