// Every level's solution, replayed headless from the level's start: it must win within the run
// its script makes, and the same level left alone for as long must not.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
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

/// A solution file: solutions/<folder>/<name>.json for the default control scheme,
/// <name>.select.json for the select scheme, <name>.drag-aim.json for the drag-aim placement.
struct Solution {
    std::string file;      ///< path under the assets' solutions folder
    std::string level;     ///< the template it solves ("Levels/L2")
    bool select = false;   ///< played in the select control scheme
    bool dragAim = false;  ///< played with the drag-aim placement
};

bool CutSuffix(std::string& stem, const std::string& suffix) {
    if (stem.size() <= suffix.size() ||
        stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    stem.erase(stem.size() - suffix.size());
    return true;
}

void PrintTo(const Solution& s, std::ostream* os) {
    *os << s.file;
}

std::vector<Solution> Solutions() {
    std::vector<Solution> out;
    const fs::path root = fs::path(SourceAssets()) / "solutions";
    if (!fs::exists(root)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string rel = fs::relative(entry.path(), root).generic_string();
        Solution s;
        s.file = rel;
        std::string stem = rel.substr(0, rel.size() - std::string(".json").size());
        s.select = CutSuffix(stem, ".select");
        s.dragAim = !s.select && CutSuffix(stem, ".drag-aim");
        s.level = stem;
        out.push_back(s);
    }
    std::sort(out.begin(), out.end(),
              [](const Solution& a, const Solution& b) { return a.file < b.file; });
    return out;
}

double LastActionSeconds(const std::string& path) {
    std::ifstream in(path);
    const auto actions = nlohmann::json::parse(in, nullptr, true, true);
    double last = 0;
    for (const auto& a : actions) last = std::max(last, a["at"].get<double>());
    return last;
}

struct Outcome {
    int code = 0;
    std::string output;
    double game = -1, end = -1;  ///< unscaled seconds of the first Game and End phases
};

Outcome Play(const Solution& s, const std::string& args) {
    const std::string dir = MakeTempDir("replay");
    Outcome o;
    o.code =
        RunCommand(UpfloatBinary() + " --headless --data-dir " + dir + "/data --trace " + dir +
                       "/trace.jsonl --level " + s.level + (s.select ? " --variant V13=3" : "") +
                       (s.dragAim ? " --placement drag-aim" : "") + " " + args,
                   o.output);
    std::ifstream in(dir + "/trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto r = nlohmann::json::parse(line);
        if (r["kind"] != "phase") continue;
        const double t = r["t"].get<double>();
        if (r["phase"] == "Game" && o.game < 0) o.game = t;
        if (r["phase"] == "End" && o.end < 0) o.end = t;
    }
    return o;
}

class SolutionReplay : public ::testing::TestWithParam<Solution> {};

TEST_P(SolutionReplay, WinsWithinItsScriptAndTheLevelLeftAloneDoesNot) {
    const Solution& s = GetParam();
    const std::string path = (fs::path(SourceAssets()) / "solutions" / s.file).string();
    // A headless run of a level's script lasts until 2 s after its last action.
    const double budget = LastActionSeconds(path) + 2.0;
    const Outcome played = Play(s, "--script " + path);
    ASSERT_EQ(played.code, 0) << played.output;
    ASSERT_GE(played.game, 0) << "the level never started";
    ASSERT_GE(played.end, 0) << s.file << " does not win " << s.level;
    EXPECT_LE(played.end - played.game, budget);

    const Outcome alone = Play(s, "--seconds " + std::to_string(budget));
    ASSERT_EQ(alone.code, 0) << alone.output;
    ASSERT_GE(alone.game, 0);
    EXPECT_LT(alone.end, 0) << s.level << " is won without any input";
}

std::string CaseName(const testing::TestParamInfo<Solution>& info) {
    std::string name = info.param.file.substr(0, info.param.file.size() - 5);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Levels, SolutionReplay, testing::ValuesIn(Solutions()), CaseName);

TEST(Solutions, EveryCatalogueLevelHasOneInTheDefaultScheme) {
    std::ifstream in(fs::path(SourceAssets()) / "scenes" / "game.json");
    const auto scene = nlohmann::json::parse(in, nullptr, true, true);
    // Each catalogue list with the folder its templates and solutions live in.
    const std::pair<const char*, const char*> lists[] = {{"newLevelNumbers", "Levels"},
                                                         {"newBonusLevelNumbers", "NewBonuses"},
                                                         {"bonusLevelNumbers", "BonusLevels"}};
    for (const auto& obj : scene["objects"])
        for (const auto& c : obj.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "GameManager")
                for (const auto& [list, folder] : lists) {
                    const auto names = c[list].get<std::vector<std::string>>();
                    EXPECT_FALSE(names.empty()) << list;
                    for (const std::string& name : names)
                        EXPECT_TRUE(fs::exists(fs::path(SourceAssets()) / "solutions" / folder /
                                               (name + ".json")))
                            << "no solution for " << folder << "/" << name;
                }
}

}  // namespace
