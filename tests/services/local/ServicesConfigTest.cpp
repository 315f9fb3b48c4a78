/*
 * Checks how service settings get from JSON text and command-line flags into a ServicesConfig, and
 * from there into the running program. ParseServicesConfig and LoadServicesConfig fill the record
 * or return false with an error text; ApplyOverrides then lays the flags over it. The last two
 * tests start the real program as a child process and judge it by its exit code, its output and
 * its trace file. The tests share no state: configs are local and files go into fresh temporary
 * directories.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "services/local/ServicesConfig.h"
#include "tests/support/TestWorld.h"

namespace Services {
namespace {

using Engine::Testing::MakeTempDir;
using Engine::Testing::RunCommand;
using Engine::Testing::SourceAssets;
using Engine::Testing::UpfloatBinary;

// Runs against the settings file in the source assets, so editing that file can fail this test. A
// placement renamed or dropped there must be changed here as well.
TEST(ServicesConfigTest, ShippedSettings_ReadWithEveryPlacementTheGameNames) {
    ServicesConfig c;
    std::string error;
    // Stops the test on failure, because the at() lookups further down would throw on a map that
    // was never filled.
    ASSERT_TRUE(LoadServicesConfig(SourceAssets() + "/settings/services.json", c, error)) << error;
    EXPECT_FALSE(c.noAds);
    // Uses count() rather than at(), so that a missing placement is reported by name and the
    // remaining ones are still checked.
    for (const char* p : {"dj_mfzs", "pass_mfzs", "banner", "exit_game", "level_win", "load_msg"})
        EXPECT_TRUE(c.channel.placements.count(p)) << p;
    EXPECT_EQ(c.channel.placements.at("banner").kind, ChannelAdKind::Banner);
    EXPECT_EQ(c.channel.placements.at("restart_game").gate.every, 3);
    EXPECT_EQ(c.publishing.remote.at("MergeAndSound"), 0);
    EXPECT_DOUBLE_EQ(c.publishing.interstitialPacingSeconds, 30);
}

// Several keys land in fields of another name: "name" in channelName, "result" in ending, and the
// banner section's "ready" in bannerReady. When a key is added to the reader, add it to this text
// and check its field below.
TEST(ServicesConfigTest, ReadsEveryKnownKey) {
    // The comment line inside the JSON is part of the test: the reader has to skip it, although
    // standard JSON has no comments.
    const char* text = R"({
      // comments are allowed
      "editor": true, "noAds": true,
      "channel": { "name": "vivo", "projectId": "42", "ownExitDialog": true,
                   "privacyPolicy": "a.txt", "userAgreement": "b.txt",
                   "placements": { "x": { "kind": "rewarded", "ready": false, "readyAfterSeconds": 2,
                                          "result": "skipped", "seconds": 7 },
                                   "y": { "kind": "interstitial", "gate": { "fromLevel": 4, "every": 5 } } } },
      "mediation": { "loadSeconds": 0.5, "fillRate": 0.25, "banner": { "ready": false },
                     "interstitial": { "ready": false, "seconds": 1.5 },
                     "rewarded": { "ready": false, "seconds": 9, "result": "failed",
                                   "placements": { "Shop_Tool": { "ready": true }, "Claim_Tool": { "result": "earned" } } } },
      "publishing": { "ready": false, "readyAfterSeconds": 2.5, "loadedSuccess": false, "remoteConfigError": "e",
                      "remote": { "BonusPiggy": -4 }, "interstitialPacingSeconds": 12 }
    })";
    ServicesConfig c;
    std::string error;
    ASSERT_TRUE(ParseServicesConfig(text, "s.json", c, error)) << error;
    EXPECT_TRUE(c.editor);
    EXPECT_TRUE(c.noAds);
    EXPECT_EQ(c.channel.channelName, "vivo");
    EXPECT_EQ(c.channel.projectId, "42");
    EXPECT_TRUE(c.channel.ownExitDialog);
    EXPECT_EQ(c.channel.userAgreement, "b.txt");
    const ChannelPlacement& x = c.channel.placements.at("x");
    EXPECT_EQ(x.kind, ChannelAdKind::Rewarded);
    EXPECT_FALSE(x.ready);
    EXPECT_DOUBLE_EQ(x.readyAfterSeconds, 2);
    EXPECT_EQ(x.ending, AdEnding::Skipped);
    EXPECT_DOUBLE_EQ(x.seconds, 7);
    EXPECT_EQ(c.channel.placements.at("y").gate.fromLevel, 4);
    EXPECT_EQ(c.channel.placements.at("y").gate.every, 5);
    EXPECT_DOUBLE_EQ(c.mediation.loadSeconds, 0.5);
    EXPECT_DOUBLE_EQ(c.mediation.fillRate, 0.25);
    EXPECT_FALSE(c.mediation.bannerReady);
    EXPECT_FALSE(c.mediation.interstitialReady);
    EXPECT_DOUBLE_EQ(c.mediation.interstitialSeconds, 1.5);
    EXPECT_FALSE(c.mediation.rewardedReady);
    EXPECT_EQ(c.mediation.rewardedEnding, AdEnding::Failed);
    // Shop_Tool sets only "ready", so its ending comes from the enclosing rewarded section, which
    // says "failed". Claim_Tool gives its own "result", and that wins over the section.
    EXPECT_EQ(c.mediation.placements.at("Shop_Tool").ending, AdEnding::Failed)
        << "inherits the section's result";
    EXPECT_EQ(c.mediation.placements.at("Claim_Tool").ending, AdEnding::Earned);
    EXPECT_FALSE(c.publishing.ready);
    EXPECT_FALSE(c.publishing.loadedSuccess);
    EXPECT_EQ(c.publishing.remoteConfigError, "e");
    EXPECT_EQ(c.publishing.remote.at("BonusPiggy"), -4);
    EXPECT_DOUBLE_EQ(c.publishing.interstitialPacingSeconds, 12);
}

// Every row must fail, explain itself and leave the output record alone. The expected text is
// matched as a part of the error, so a row can check just the key path or the wording that matters
// to it.
TEST(ServicesConfigTest, BadSettings_AreRefusedWithAMessageNamingTheKey) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The large numbers are picked to catch silent wrapping. 4294967296 is 2^32 and would become 0
    // if cut to 32 bits; 18446744073709551614 is 2^64 - 2 and would read as -2 in a signed 64-bit
    // integer, which then passes a 32-bit range check. 1e400 lies beyond the largest double, about
    // 1.8e308. The deeply nested array is reported by its size, "an array of 1", instead of being
    // printed in full.
    const Case cases[] = {
        {R"({"noads": true})", "s.json: noads: unknown key"},
        {R"({"noAds": "yes"})", "s.json: noAds: expected true or false, got \"yes\""},
        {R"({"channel": {"name": 3}})", "channel.name: expected a string, got 3"},
        {R"({"channel": {"placements": {"p": {"kind": "video"}}}})",
         "channel.placements.p.kind: expected \"rewarded\""},
        {R"({"channel": {"placements": {"p": {"seconds": 3}}}})",
         "channel.placements.p.kind: every placement needs its kind"},
        {R"({"channel": {"placements": {"p": {"kind": "banner", "secs": 3}}}})",
         "channel.placements.p.secs: unknown key"},
        {R"({"channel": {"placements": {"p": {"kind": "rewarded", "result": "won"}}}})",
         "channel.placements.p.result: expected \"earned\", \"skipped\" or \"failed\", got "
         "\"won\""},
        {R"({"channel": {"placements": {"p": {"kind": "rewarded", "gate": {"every": 2}}}}})",
         "channel.placements.p.gate: rewarded placements are never level-gated"},
        {R"({"channel": {"placements": {"p": {"kind": "interstitial", "gate": {"every": 0}}}}})",
         "channel.placements.p.gate.every: expected an integer from 1, got 0"},
        {R"({"channel": {"placements": {"p": {"kind": "interstitial", "gate": {"fromLevel": 1.5}}}}})",
         "channel.placements.p.gate.fromLevel: expected an integer from 0, got 1.5"},
        {R"({"channel": {"placements": []}})", "channel.placements: expected an object, got []"},
        {R"({"mediation": {"fillRate": 1.5}})",
         "mediation.fillRate: expected a number from 0 to 1, got 1.5"},
        {R"({"mediation": {"loadSeconds": -1}})",
         "mediation.loadSeconds: expected seconds from 0 to 86400, got -1"},
        {R"({"mediation": {"rewarded": {"placements": {"Shop_Tool": {"ready": 1}}}}})",
         "mediation.rewarded.placements.Shop_Tool.ready: expected true or false, got 1"},
        {R"({"mediation": {"banner": true}})", "mediation.banner: expected an object, got true"},
        {R"({"publishing": {"remote": {"BonusPiggy": "2"}}})",
         "publishing.remote.BonusPiggy: expected a 32-bit integer"},
        {R"({"publishing": {"remote": {"BonusPiggy": 4294967296}}})",
         "publishing.remote.BonusPiggy: expected a 32-bit integer"},
        {R"({"publishing": {"pacing": 30}})", "publishing.pacing: unknown key"},
        {R"([])", "s.json: the file: expected an object"},
        {R"({"noAds": true,})", "s.json: not valid JSON"},
        // Values no reader may wrap, overflow or recurse into.
        {R"({"publishing": {"remote": {"BonusPiggy": 18446744073709551614}}})",
         "publishing.remote.BonusPiggy: expected a 32-bit integer, got 18446744073709551614"},
        {R"({"channel": {"placements": {"p": {"kind": "banner", "gate": {"every": 18446744073709551615}}}}})",
         "channel.placements.p.gate.every: expected an integer from 1"},
        {R"({"mediation": {"loadSeconds": 1e400}})", "s.json: not valid JSON: number overflow"},
        {R"({"channel": {"name": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}})",
         "channel.name: expected a string, got an array of 1"},
    };
    for (const Case& c : cases) {
        ServicesConfig out;
        // A marker set before the call: a parser that writes into the record as it goes, and only
        // later meets the bad key, would be caught by losing or replacing it.
        out.channel.channelName = "untouched";
        std::string error;
        EXPECT_FALSE(ParseServicesConfig(c.text, "s.json", out, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n  got: " << error;
        EXPECT_EQ(out.channel.channelName, "untouched") << "a refused file changes nothing";
    }
    // Builds 100000 opening brackets with none closed. The text is also malformed, but the depth
    // message must win, which means the limit applies while nesting is still being read and not
    // after a full parse. A reader recursing once per bracket could run out of stack here.
    std::string deep = R"({"channel": {"name": )";
    for (int i = 0; i < 100000; ++i) deep += "[";
    ServicesConfig out;
    std::string error;
    EXPECT_FALSE(ParseServicesConfig(deep, "s.json", out, error));
    EXPECT_EQ(error, "s.json: nested deeper than 256 levels");
    // A key of any length is named in a few words.
    EXPECT_FALSE(ParseServicesConfig(R"({"channel": {")" + std::string(100000, 'q') + R"(": 1}})",
                                     "s.json", out, error));
    // rfind with start position 0 can match only at the beginning, so this is a "starts with"
    // check.
    EXPECT_EQ(error.rfind("s.json: channel.qqq", 0), 0u) << error.substr(0, 200);
    // The key alone is 100000 characters long, so staying under 1100 shows that the message
    // shortens it.
    EXPECT_LT(error.size(), 1100u);
}

// Flags are applied to a record that already holds values, as they would be after a settings file
// has been read.
TEST(ServicesConfigTest, CommandLineOverridesWinOverTheFile) {
    ServicesConfig c;
    c.publishing.remote["BonusPiggy"] = 1;
    ServicesOverrides o;
    o.channelName = "sucai";
    o.projectId = "test-7";
    o.editor = true;
    o.noAds = true;
    // Entries are applied in list order over the file's value: BonusPiggy goes from 1 to 2 and
    // ends at 5, while MergeAndSound is new to the map and is added.
    o.remote = {"BonusPiggy=2", "MergeAndSound=-3", "BonusPiggy=5"};
    std::string error;
    ASSERT_TRUE(ApplyOverrides(o, c, error)) << error;
    EXPECT_EQ(c.channel.channelName, "sucai");
    EXPECT_EQ(c.channel.projectId, "test-7");
    EXPECT_TRUE(c.editor);
    EXPECT_TRUE(c.noAds);
    EXPECT_EQ(c.publishing.remote.at("BonusPiggy"), 5) << "the last one wins";
    EXPECT_EQ(c.publishing.remote.at("MergeAndSound"), -3);

    // The forms refused are, in order: no equals sign, no key, no value, trailing characters after
    // the number, a number above the 32-bit maximum of 2147483647, and a fraction.
    for (const char* bad :
         {"BonusPiggy", "=3", "BonusPiggy=", "BonusPiggy=2x", "BonusPiggy=9999999999", "A=1.5"}) {
        // A fresh override record per row keeps the valid entries above out of it, so the refusal
        // is due to this one flag. The message must quote the flag as it was typed.
        ServicesOverrides b;
        b.remote = {bad};
        EXPECT_FALSE(ApplyOverrides(b, c, error)) << bad;
        EXPECT_NE(error.find(std::string("--remote '") + bad + "'"), std::string::npos) << error;
    }
}

/// The program refuses bad settings before it starts the game.
TEST(ServicesConfigTest, Program_BadSettingsOrRemoteFlag_ExitTwoNamingWhatIsWrong) {
    const std::string dir = MakeTempDir("services");
    {
        // Each stream is a temporary that is destroyed at the end of its statement, which flushes
        // and closes the file before the program is started to read it.
        std::ofstream(dir + "/unknown.json") << R"({"channel": {"nmae": "oppo"}})";
        std::ofstream(dir + "/type.json") << R"({"publishing": {"readyAfterSeconds": "soon"}})";
    }
    struct Case {
        std::string args;
        std::string message;
    };
    // The last row names a file that is deliberately not created; the message then has to contain
    // its path.
    const Case cases[] = {
        {"--services " + dir + "/unknown.json", "channel.nmae: unknown key"},
        {"--services " + dir + "/type.json", "publishing.readyAfterSeconds: expected seconds"},
        {"--remote BonusPiggy=lots", "--remote 'BonusPiggy=lots': expected KEY=INT"},
        {"--services " + dir + "/missing.json", "missing.json"},
    };
    for (const Case& c : cases) {
        std::string out;
        // Every run gets its own data directory, so nothing saved by one run can influence the
        // next. The single frame only matters if a bad setting is wrongly accepted, since the
        // program then ends by itself.
        const std::string command = UpfloatBinary() + " --headless --frames 1 --data-dir " +
                                    MakeTempDir("data") + " " + c.args;
        // Exit code 2 is what marks a refused setting here; a run that works returns 0, as checked
        // below.
        EXPECT_EQ(RunCommand(command, out), 2) << c.args << ": " << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
    }
    // The counterpart to the refusals: well-formed flags given together must be accepted, which
    // shows that the rows above fail because of their values and not because flags are present.
    std::string out;
    EXPECT_EQ(RunCommand(UpfloatBinary() +
                             " --headless --frames 1 --no-ads --channel oppo --remote BonusPiggy=1 "
                             "--editor --project-id 9 --data-dir " +
                             MakeTempDir("data"),
                         out),
              0)
        << out;
}

/// The flags reach the stand-ins the game talks to: what a two-second boot shows in the trace.
TEST(ServicesConfigTest, Program_FlagsReachTheStandInsTheGameTalksTo) {
    struct Case {
        std::string args;
        std::string present;  // a trace line part that must appear
        std::string absent;   // and one that must not
    };
    // Each row pairs something that must be traced with something that must not. With --no-ads the
    // game still asks for a banner, so the loadBanner operation appears, but no bannerLoaded event
    // answers it. With MergeAndSound=2 the trace carries crxev20Sound and no longer
    // crxev20Control.
    const Case cases[] = {
        {"", R"("event":"bannerLoaded")", "crxev20Sound"},
        {"--no-ads", R"("op":"loadBanner")", R"("event":"bannerLoaded")"},
        {"--remote MergeAndSound=2", "crxev20Sound", "crxev20Control"},
    };
    for (const Case& c : cases) {
        const std::string dir = MakeTempDir("flags");
        std::string out;
        const std::string command = UpfloatBinary() + " --headless --seconds 2 --data-dir " + dir +
                                    " --trace " + dir + "/trace.jsonl " + c.args;
        ASSERT_EQ(RunCommand(command, out), 0) << c.args << ": " << out;
        std::ifstream in(dir + "/trace.jsonl");
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of reading the whole file into a string.
        const std::string trace((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // Also guards the next check, since an empty or unwritten trace would contain no unwanted
        // text either.
        EXPECT_NE(trace.find(c.present), std::string::npos) << c.args;
        EXPECT_EQ(trace.find(c.absent), std::string::npos) << c.args;
    }
}

}  // namespace
}  // namespace Services
