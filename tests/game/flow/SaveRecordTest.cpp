// The stored form of the two save records: the exact text of new records, round trips, and the
// repair of texts that cannot be read as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/MergeTowerSave.h"
#include "game/flow/PlayerProgress.h"

namespace {

// Compared byte for byte, so member order, the lack of spaces and each default are all part of the
// check. It is also the text that the repair cases edit by searching for fragments such as
// "gem":0, so a change of layout here breaks those edits too.
const std::string NewProgressJson =
    R"({"currentLevel":0,"gem":0,"isOwnedThisStoreItem":[true,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false],"canOwnThisStoreItem":[true,false,false,false,false,false,false,false,false,false,false,false,true,true,true,true,true,true,false,false],"currentSkinProgression":0,"skinToUnlockViaLevelEndProgression":1,"itemInUse":0,"wasLastLevelBonus":false,"isNoAdsActive":false})";
// The array lengths matter to the later cases: fifteen tower counts and nine flags for each tool
// list, so the last valid indexes are 14 and 8.
const std::string NewMergeJson =
    R"({"CurrentFloor":0,"PuppetAmount":0,"TowerPuppetsAmount":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0],"toolInUse":0,"canUseThisTool":[true,false,false,false,false,false,false,false,false],"canOwnThisTool":[true,false,false,false,false,false,false,false,false],"isSoundOn":false,"isHapticOn":false})";

// A member added, renamed or reordered, or a default changed, fails here even when reading and
// writing still agree with each other, which the round trip below would not notice.
TEST(SaveRecord, NewRecordsStoreExactText) {
    EXPECT_EQ(PlayerProgress{}.ToJson(), NewProgressJson);
    EXPECT_EQ(MergeTowerSave{}.ToJson(), NewMergeJson);
}

// Values sit at the ends of what the records hold, so an array loop that stops one short or a
// narrowed integer shows up as an unequal record.
TEST(SaveRecord, WrittenRecordReadsBackTheSameFields) {
    PlayerProgress p;
    p.currentLevel = 17;
    // The largest signed 32-bit value must come back unchanged and without a repair.
    p.gem = 2147483647;
    p.isOwnedThisStoreItem[19] = true;
    // This entry is true in a new record, so false proves that the stored value was read and not
    // filled in from the defaults.
    p.canOwnThisStoreItem[0] = false;
    p.currentSkinProgression = 40;
    p.skinToUnlockViaLevelEndProgression = 5;
    p.itemInUse = 19;
    p.wasLastLevelBonus = true;
    p.isNoAdsActive = true;
    std::vector<std::string> repairs;
    EXPECT_EQ(PlayerProgress::FromJson(p.ToJson(), repairs), p);
    EXPECT_TRUE(repairs.empty());

    MergeTowerSave m;
    m.CurrentFloor = 3;
    m.PuppetAmount = 2;
    m.TowerPuppetsAmount[14] = 9;
    m.toolInUse = 8;
    m.canUseThisTool[8] = true;
    m.canOwnThisTool[4] = true;
    m.isSoundOn = true;
    m.isHapticOn = true;
    // The list from the progress half is passed on uncleared; it was just checked to be empty, so
    // an entry found afterwards comes from this call.
    EXPECT_EQ(MergeTowerSave::FromJson(m.ToJson(), repairs), m);
    EXPECT_TRUE(repairs.empty());
}

// All nine members are present, because a missing one would be listed as a repair; only their
// order and the white space differ from what ToJson writes.
TEST(SaveRecord, ReadsMembersInAnyOrderAndSpacing) {
    std::vector<std::string> repairs;
    PlayerProgress read = PlayerProgress::FromJson(
        R"({ "isNoAdsActive": true, "gem": 12, "currentLevel": 3,
             "isOwnedThisStoreItem":[true,true,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false],
             "canOwnThisStoreItem":[true,false,false,false,false,false,false,false,false,false,false,false,true,true,true,true,true,true,false,false],
             "currentSkinProgression":0,"skinToUnlockViaLevelEndProgression":1,"itemInUse":1,"wasLastLevelBonus":false })",
        repairs);
    EXPECT_TRUE(repairs.empty());
    EXPECT_EQ(read.gem, 12);
    EXPECT_EQ(read.currentLevel, 3);
    EXPECT_TRUE(read.isNoAdsActive);
    EXPECT_TRUE(read.isOwnedThisStoreItem[1]);
    EXPECT_EQ(read.itemInUse, 1);
}

// The expected record is compared whole, so a case also fails when a repair disturbs a member it
// should have left alone.
struct ProgressRepairCase {
    const char* what;
    std::string text;
    PlayerProgress expected;
    std::string repairMentions;  ///< a phrase the repair list must contain
};

// Starts from a new record, so each field the change does not touch is expected at its default.
// The auto parameter makes this a template, which lets it take lambdas that capture.
PlayerProgress With(auto change) {
    PlayerProgress p;
    change(p);
    return p;
}

// Changes the first match only and works on a copy. If the fragment is absent, find returns npos
// and replace throws std::out_of_range, so an outdated pattern fails the test instead of silently
// feeding it unedited text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(SaveRecord, UnreadableProgressKeepsWhatReadsWell) {
    // Gem 250 and level 7 both differ from the default 0, so a member that was kept can be told
    // from one that was reset.
    const std::string base = Replace(Replace(NewProgressJson, R"("gem":0)", R"("gem":250)"),
                                     R"("currentLevel":0)", R"("currentLevel":7)");
    const auto kept = [](PlayerProgress& p) {
        p.gem = 250;
        p.currentLevel = 7;
    };
    // Text that does not parse, or is no object, gives a whole new record; otherwise a bad member
    // falls back alone. For 4294967296, which is 2^32, the expected gem is 0, the same as a plain
    // cut to 32 bits would give, so only the repair message shows that the number was refused.
    const std::vector<ProgressRepairCase> cases = {
        {"not JSON", "{\"currentLevel\":7,\"gem\":2", PlayerProgress{}, "not valid JSON"},
        {"empty text", "", PlayerProgress{}, "not valid JSON"},
        {"an array", "[1,2,3]", PlayerProgress{}, "not a JSON object"},
        {"member missing", Replace(base, R"("gem":250,)", ""),
         With([](PlayerProgress& p) { p.currentLevel = 7; }), "gem: missing"},
        {"string for an integer", Replace(base, R"("gem":250)", R"("gem":"250")"),
         With([](PlayerProgress& p) { p.currentLevel = 7; }), "gem: expected an integer"},
        {"fraction for an integer", Replace(base, R"("gem":250)", R"("gem":2.5)"),
         With([](PlayerProgress& p) { p.currentLevel = 7; }), "gem: "},
        {"integer beyond 32 bits", Replace(base, R"("gem":250)", R"("gem":4294967296)"),
         With([](PlayerProgress& p) { p.currentLevel = 7; }), "gem: "},
        {"number for a bool", Replace(base, R"("isNoAdsActive":false)", R"("isNoAdsActive":1)"),
         With(kept), "isNoAdsActive: expected true or false"},
        {"short array padded with the defaults",
         Replace(
             base,
             R"("canOwnThisStoreItem":[true,false,false,false,false,false,false,false,false,false,false,false,true,true,true,true,true,true,false,false])",
             R"("canOwnThisStoreItem":[false,true])"),
         With([&](PlayerProgress& p) {
             // Entries 0 and 1 come from the text and 2 to 19 from the defaults, so 12 to 17 stay
             // true instead of turning false.
             kept(p);
             p.canOwnThisStoreItem[0] = false;
             p.canOwnThisStoreItem[1] = true;
         }),
         "canOwnThisStoreItem: expected 20 elements, got 2"},
        {"long array cut",
         Replace(base, R"("isOwnedThisStoreItem":[true,)",
                 R"("isOwnedThisStoreItem":[true,true,true,true,)"),
         With([&](PlayerProgress& p) {
             // Four values replace the first one, making 20 - 1 + 4 = 23 entries. The first 20 are
             // kept, which puts the added trues at 1 to 3 and drops the last three falses.
             kept(p);
             p.isOwnedThisStoreItem[1] = p.isOwnedThisStoreItem[2] = p.isOwnedThisStoreItem[3] =
                 true;
         }),
         "isOwnedThisStoreItem: expected 20 elements, got 23"},
        {"bad array entry",
         Replace(base, R"("isOwnedThisStoreItem":[true,false,)",
                 R"("isOwnedThisStoreItem":[true,null,)"),
         With(kept), "isOwnedThisStoreItem[1]: expected true or false"},
        {"object for an array",
         Replace(
             base,
             R"("isOwnedThisStoreItem":[true,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false,false])",
             R"("isOwnedThisStoreItem":{"0":true})"),
         With(kept), "isOwnedThisStoreItem: expected an array"},
        {"unknown member", Replace(base, R"("gem":250,)", R"("gem":250,"coins":9,)"), With(kept),
         "coins: unknown member"},
        {"unknown member of a huge name",
         Replace(base, R"("gem":250,)", "\"gem\":250,\"" + std::string(100000, 'x') + "\":9,"),
         With(kept), std::string(60, 'x') + "...: unknown member"},
        {"counter below the first level",
         Replace(base, R"("currentLevel":7)", R"("currentLevel":-3)"),
         With([](PlayerProgress& p) { p.gem = 250; }), "currentLevel: -3 is below the first level"},
        {"worn skin outside the store", Replace(base, R"("itemInUse":0)", R"("itemInUse":25)"),
         With(kept), "itemInUse: 25 is not a skin"},
        // One number no member can hold costs that member only.
        {"number beyond float range", Replace(base, R"("gem":250)", R"("gem":1e39)"),
         With([](PlayerProgress& p) { p.currentLevel = 7; }), "gem: expected an integer"},
        {"number beyond double range", Replace(base, R"("gem":250)", R"("gem":-1e400)"),
         With([](PlayerProgress& p) { p.currentLevel = 7; }), "gem: expected an integer"},
        {"key given twice", Replace(base, R"("gem":250)", R"("gem":250,"gem":3)"),
         With([](PlayerProgress& p) {
             p.currentLevel = 7;
             // The later of the two values wins, 3 over 250, yet the duplicate is still reported.
             p.gem = 3;
         }),
         "gem: appears more than once"},
        {"nesting deep enough to overflow the stack",
         Replace(base, R"("gem":250)", "\"gem\":" + std::string(100000, '[')), PlayerProgress{},
         "nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> repairs;
        EXPECT_EQ(PlayerProgress::FromJson(c.text, repairs), c.expected);
        ASSERT_FALSE(repairs.empty());
        // Joined into one string so that the phrase may appear in whichever entry holds it,
        // whatever else was repaired.
        std::string all;
        for (const auto& r : repairs) all += r + "; ";
        EXPECT_NE(all.find(c.repairMentions), std::string::npos) << all.substr(0, 400);
        // The cases with a name of 100000 letters and with 100000 open brackets are what put this
        // limit to the test.
        EXPECT_LT(all.size(), 1000u) << "a message never grows with the stored text";
    }
}

TEST(SaveRecord, MergeRecordCountsAndFloorOutOfRangeAreClamped) {
    struct Case {
        const char* what;
        std::string from, to;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*expect)(MergeTowerSave& m);
        const char* mentions;
    };
    // A value past an end moves to the nearest allowed one: floor 12 becomes 8, while -1 becomes
    // 0, which is already the default and needs no change to the expected record. The tower edit
    // swaps three zeros for three numbers, keeping fifteen entries, so only the -4 at index 2 is
    // at fault.
    const Case cases[] = {
        {"floor above the top", R"("CurrentFloor":0)", R"("CurrentFloor":12)",
         [](MergeTowerSave& m) { m.CurrentFloor = 8; }, "CurrentFloor: 12 is not a floor 0 to 8"},
        {"floor below the ground", R"("CurrentFloor":0)", R"("CurrentFloor":-1)",
         [](MergeTowerSave&) {}, "CurrentFloor: -1 is not a floor"},
        {"negative puppets", R"("PuppetAmount":0)", R"("PuppetAmount":-5)", [](MergeTowerSave&) {},
         "PuppetAmount: -5 is below 0"},
        {"negative tower count", R"("TowerPuppetsAmount":[0,0,0)",
         R"("TowerPuppetsAmount":[4,0,-4)", [](MergeTowerSave& m) { m.TowerPuppetsAmount[0] = 4; },
         "TowerPuppetsAmount[2]: -4 is below 0"},
        {"key given twice", R"("PuppetAmount":0)", R"("PuppetAmount":6,"PuppetAmount":2)",
         [](MergeTowerSave& m) { m.PuppetAmount = 2; }, "PuppetAmount: appears more than once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> repairs;
        MergeTowerSave expected;
        c.expect(expected);
        EXPECT_EQ(MergeTowerSave::FromJson(Replace(NewMergeJson, c.from, c.to), repairs), expected);
        std::string all;
        for (const auto& r : repairs) all += r + "; ";
        EXPECT_NE(all.find(c.mentions), std::string::npos) << all;
    }
}

// Several faults in one text: each is repaired on its own, and the sound members and the floor
// around them are still read.
TEST(SaveRecord, UnreadableMergeRecordKeepsWhatReadsWell) {
    std::vector<std::string> repairs;
    MergeTowerSave read = MergeTowerSave::FromJson(
        R"({"CurrentFloor":2,"PuppetAmount":"x","TowerPuppetsAmount":[1,2,3],"toolInUse":9,"canUseThisTool":[true,true],"isSoundOn":true,"isHapticOn":false})",
        repairs);
    MergeTowerSave expected;
    expected.CurrentFloor = 2;
    expected.TowerPuppetsAmount[0] = 1;
    expected.TowerPuppetsAmount[1] = 2;
    expected.TowerPuppetsAmount[2] = 3;
    // Entry 0 is true by default, so of the two stored flags only this one changes the expected
    // record.
    expected.canUseThisTool[1] = true;
    expected.isSoundOn = true;
    EXPECT_EQ(read, expected);
    // The exact count shows that a short array costs one entry, not one for each absent element,
    // and that good members add none.
    EXPECT_EQ(repairs.size(),
              5u);  // PuppetAmount, two short arrays, canOwnThisTool missing, toolInUse
}

}  // namespace
