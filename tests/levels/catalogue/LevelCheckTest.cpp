// upfloat --check-levels: every level of the game scene's catalogue, read from the scene, is
// won by its solution and only by it, with its bodies inside its box and out of its walls, with
// two seeds; and levels made to fail are each named, beside one that passes.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using Engine::Testing::MakeTempDir;
using Engine::Testing::RunCommand;
using Engine::Testing::SourceAssets;
using Engine::Testing::UpfloatBinary;

const nlohmann::json* FindGameManager(const nlohmann::json& objects) {
    for (const auto& obj : objects) {
        if (obj.contains("components"))
            for (const auto& c : obj["components"])
                if (c.value("type", "") == "GameManager") return &c;
        if (obj.contains("children"))
            if (const auto* found = FindGameManager(obj["children"])) return found;
    }
    return nullptr;
}

/// Every template path of the game scene's catalogue.
std::vector<std::string> Catalogue() {
    std::ifstream in(fs::path(SourceAssets()) / "scenes" / "game.json");
    const auto scene = nlohmann::json::parse(in, nullptr, true, true);
    const nlohmann::json* manager = FindGameManager(scene["objects"]);
    std::vector<std::string> paths;
    if (!manager) return paths;
    for (const auto& [field, folder] :
         {std::pair{"newLevelNumbers", "Levels/"}, std::pair{"newBonusLevelNumbers", "NewBonuses/"},
          std::pair{"bonusLevelNumbers", "BonusLevels/"}})
        for (const auto& name : manager->value(field, nlohmann::json::array()))
            paths.push_back(folder + name.get<std::string>());
    return paths;
}

/// The checker's line for a level ("" when there is none).
std::string LineOf(const std::string& output, const std::string& path) {
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(path + " ", 0) == 0) return line;
    return "";
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

class CatalogueCheck : public ::testing::TestWithParam<int> {};

TEST_P(CatalogueCheck, EveryLevelIsWonByItsSolutionOnlyAndKeepsItsBodiesInItsBoxAndOutOfItsWalls) {
    const std::vector<std::string> catalogue = Catalogue();
    ASSERT_FALSE(catalogue.empty());
    std::string output;
    const int code = RunCommand(
        UpfloatBinary() + " --check-levels --jobs 4 --seed " + std::to_string(GetParam()), output);
    EXPECT_EQ(code, 0) << output;
    for (const std::string& path : catalogue) {
        const std::string line = LineOf(output, path);
        ASSERT_FALSE(line.empty()) << "no line for " << path << "\n" << output;
        EXPECT_NE(line.find(" won "), std::string::npos) << line;
        EXPECT_TRUE(EndsWith(line, " ok")) << line;
    }
    EXPECT_NE(output.find(std::to_string(catalogue.size()) + " levels checked in "),
              std::string::npos)
        << output;
}

INSTANTIATE_TEST_SUITE_P(Seeds, CatalogueCheck, ::testing::Values(1, 2));

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "the fixture no longer finds " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(LevelCheck, NamesEveryFailingLevelAndWhyAndPassesTheRest) {
    // A copy of the assets with broken copies of the first level at the catalogue's end.
    const fs::path assets = fs::path(MakeTempDir("check-assets")) / "assets";
    fs::copy(SourceAssets(), assets, fs::copy_options::recursive);
    const fs::path levels = assets / "Resources" / "Levels",
                   solutions = assets / "solutions" / "Levels";
    const std::string first =
        Replaced(Read(levels / "L1.json"), "\"name\": \"L1\"", "\"name\": \"NAME\"");
    const auto level = [&](const std::string& name, const std::string& text, const char* solution) {
        Write(levels / (name + ".json"), Replaced(text, "\"NAME\"", "\"" + name + "\""));
        if (solution) Write(solutions / (name + ".json"), solution);
    };
    const std::string winning = Read(solutions / "L1.json");
    const std::string box =
        ",\n   \"boundsMin\": [-4.0, -6.0, -2.5],\n   \"boundsMax\": [4.0, 7.4, 2.5]";
    level("NoBox", Replaced(first, box, ""), winning.c_str());
    // The character starts right over the hole.
    level("Alone", Replaced(first, "[-2.2, -2.0, 0]", "[2.0, -1.0, 0]"), "[]");
    // The box's top lies under the character's bodies.
    level("Low", Replaced(first, "[4.0, 7.4, 2.5]", "[4.0, -1.9, 2.5]"), winning.c_str());
    // Dropped from high up under a huge gravity, the character meets the floor at about 300 m/s:
    // several metres a step.
    level("Fast",
          Replaced(Replaced(Replaced(first, "[-2.2, -2.0, 0]", "[-2.2, 20.0, 0]"),
                            "[4.0, 7.4, 2.5]", "[4.0, 25.0, 2.5]"),
                   "\"gravity\": -9.81", "\"gravity\": -2000"),
          "[]");
    level("NoSolution", first, nullptr);
    // A ball rolls down a ramp tilted away from the camera, out through the box's back: a prop
    // thrown out of the play plane, which is no fault.
    const std::string ramp = R"(
  {"name": "Ramp", "transform": {"position": [-3.0, 4.0, 3.0], "rotation": [30, 0, 0]},
   "components": [{"type": "BoxCollider", "size": [1.5, 0.2, 8.0]}]},
  {"name": "Ball", "transform": {"position": [-3.0, 5.2, 1.6]},
   "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "Rigidbody"}]},)";
    level("Thrown", Replaced(first, "\"children\": [", "\"children\": [" + ramp), winning.c_str());
    const fs::path scene = assets / "scenes" / "game.json";
    std::string sceneText = Read(scene);
    const size_t list = sceneText.find("\"newLevelNumbers\": [");
    ASSERT_NE(list, std::string::npos);
    sceneText.insert(sceneText.find(']', list),
                     ", \"NoBox\", \"Alone\", \"Low\", \"Fast\", \"NoSolution\", \"Thrown\"");
    Write(scene, sceneText);

    std::string output;
    const std::string check =
        UpfloatBinary() + " --check-levels --jobs 4 --assets " + assets.string();
    const int code =
        RunCommand(check + " NoSolution Fast Low Alone NoBox Levels/L1 Thrown", output);
    EXPECT_EQ(code, 1) << output;
    EXPECT_TRUE(EndsWith(LineOf(output, "Levels/L1"), " ok")) << output;
    const std::string thrown = LineOf(output, "Levels/Thrown");
    EXPECT_NE(thrown.find(" thrown "), std::string::npos) << output;
    EXPECT_TRUE(EndsWith(thrown, " ok")) << output;
    EXPECT_NE(output.find("\n    note, not a fault: solution: 1 prop thrown out of the play plane "
                          "(the box's front or back): Thrown(Clone)/Ball at "),
              std::string::npos)
        << output;
    struct Case {
        const char* level;
        const char* says;
    };
    const Case cases[] = {
        {"NoBox", "content: no box"},
        {"Alone", "left alone: wins by itself"},
        {"Low", "solution: Characters/"},  // a body of the character left the box
        {"Fast", "passed into "},
        {"NoSolution", "content: no solution (solutions/Levels/NoSolution.json)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::string line = LineOf(output, std::string("Levels/") + c.level);
        EXPECT_TRUE(EndsWith(line, " FAIL")) << output;
        // The reasons follow the level's line, indented.
        const size_t at = output.find(line);
        const size_t next = output.find("\nLevels/", at + 1);
        const std::string block =
            output.substr(at, next == std::string::npos ? std::string::npos : next - at);
        EXPECT_NE(block.find(c.says), std::string::npos) << block;
    }
    EXPECT_NE(output.find("5 of 7 levels fail: Levels/NoBox, Levels/Alone, Levels/Low, "
                          "Levels/Fast, Levels/NoSolution"),
              std::string::npos)
        << output;

    const int unknown = RunCommand(check + " L1 Nope", output);
    EXPECT_EQ(unknown, 2);
    EXPECT_NE(output.find("the game scene's catalogue holds no level Nope"), std::string::npos)
        << output;
}

TEST(LevelCheck, AStoppedCheckEndsItsRunsAndTakesItsScratchFolderAlong) {
    // Stopped once its first run has started, as Ctrl-C stops it at a terminal (a background
    // job ignores the interrupt, so the test stops it the system's way).
    const std::string temp = MakeTempDir("check-stop");
    std::string output;
    RunCommand("TMPDIR=" + temp + " sh -c '" + UpfloatBinary() +
                   " --check-levels --jobs 2 & p=$!; i=0; "
                   "until [ -d \"$TMPDIR\"/upfloat-check-*/0-solution ] || [ $i -ge 1200 ]; "
                   "do sleep 0.05; i=$((i+1)); done; kill -TERM $p; wait $p; echo \"status $?\"'",
               output);
    EXPECT_NE(output.find("stopped by signal 15"), std::string::npos) << output;
    EXPECT_NE(output.find("status 143"), std::string::npos) << output;  // died of the signal
    EXPECT_TRUE(fs::is_empty(temp)) << fs::directory_iterator(temp)->path();
}

}  // namespace
