/*
 * Exercises the local channel SDK without a window: its ads, its pay, core, tool and bridge calls,
 * and its statistics. A test builds the SDK from Config, calls it through ChannelSdk, advances
 * frames where time matters, and reads the outcome from the callback noted in a Call, from the
 * state `local` reports, or from the trace. Statistics can also go to a store file in the test's
 * data directory, which is read back row by row. The trace and the frame counter belong to the
 * process, so the looping test gives each case its own world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "services/channel/LocalChannel.h"
#include "tests/support/TestWorld.h"

namespace Services {
namespace {

using Engine::Trace;
using Engine::Testing::TestWorld;

// One rewarded placement is changed step by step and copied into the map after each change, so the
// order of the lines matters. never_mfzs first goes back to the Earned ending, which leaves the
// ready flag as the only reason it cannot play.
ChannelConfig Config() {
    ChannelConfig c;
    c.channelName = "oppo";
    c.projectId = "p-1";
    ChannelPlacement rewarded;
    rewarded.kind = ChannelAdKind::Rewarded;
    rewarded.seconds = 2;
    c.placements["earned_mfzs"] = rewarded;
    rewarded.ending = AdEnding::Skipped;
    c.placements["skipped_mfzs"] = rewarded;
    rewarded.ending = AdEnding::Failed;
    c.placements["failed_mfzs"] = rewarded;
    rewarded.ending = AdEnding::Earned;
    rewarded.ready = false;
    c.placements["never_mfzs"] = rewarded;
    ChannelPlacement inter;
    inter.kind = ChannelAdKind::Interstitial;
    inter.seconds = 1;
    // Opens at level 2 and then at each third level: 2, 5, 8.
    inter.gate = {2, 3};
    c.placements["level_win"] = inter;
    ChannelPlacement banner;
    banner.kind = ChannelAdKind::Banner;
    c.placements["banner"] = banner;
    ChannelPlacement native;
    native.kind = ChannelAdKind::Native;
    c.placements["load_msg"] = native;
    native.readyAfterSeconds = 2;
    c.placements["mini_video"] = native;
    native.ready = false;
    c.placements["dead_native"] = native;
    return c;
}

class LocalChannelTest : public TestWorld {
protected:
    std::optional<LocalChannel> local;
    ChannelSdk& Make(ChannelConfig c = Config(), bool store = false) {
        // emplace destroys the SDK made before, so what an earlier Make returned is finished. With
        // store, each call names the same file, which lets a second SDK go on with the rows of the
        // first.
        local.emplace(std::move(c), store ? dataDir + "/analytics.sqlite3" : std::string());
        return *local;
    }
    void TearDown() override {
        local.reset();
        TestWorld::TearDown();
    }
};

// What an ad callback delivered. -1 means no callback yet, as the results in these tests run from
// 0 to 3: earned, skipped or closed early, failed, not ready.
struct Call {
    int count = 0;
    int result = -1;
    int frame = -1;
    std::string placement;
};

// The callback keeps a reference to call, so the Call must live until the last callback has run.
// count reveals a second callback, which would otherwise merely overwrite the first.
ChannelAdCallback Recorder(Call& call) {
    return [&call](int result, const ChannelAdInfo& info) {
        ++call.count;
        call.result = result;
        call.frame = Engine::Time::frameCount;
        call.placement = info.placement;
    };
}

// Each case gets one callback in a later frame, whether or not a video plays. Open runs in frame
// 1, so an answer without a video comes in frame 2 and a 2 s video answers in frame 1 + 120 = 121.
// An unknown placement, or one asked for with ads switched off, gives the same result as one that
// is not ready.
TEST_F(LocalChannelTest, Open_CallsBackOnceLaterWithTheConfiguredResult) {
    struct Case {
        const char* placement;
        bool noAds;
        int result;
        int frame;  // frame of the callback: the video lasts 2 s (120 frames) when it plays
    };
    const Case cases[] = {
        {"earned_mfzs", false, 0, 121}, {"skipped_mfzs", false, 1, 121},
        {"failed_mfzs", false, 2, 2},   {"never_mfzs", false, 3, 2},
        {"no_such_mfzs", false, 3, 2},  {"earned_mfzs", true, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + (c.noAds ? " without ads" : ""));
        SetUp();
        ChannelConfig config = Config();
        config.noAds = c.noAds;
        ChannelSdk& sdk = Make(config);
        Frames(1);
        Call call;
        sdk.Ads().Open(c.placement, Recorder(call));
        EXPECT_EQ(call.count, 0) << "called back inside Open";
        Frames(200);
        EXPECT_EQ(call.count, 1);
        EXPECT_EQ(call.result, c.result);
        EXPECT_EQ(call.frame, c.frame);
        EXPECT_EQ(call.placement, c.placement);
        auto records = Trace::Of("channel");
        // One record for the ask, still without a result, and one for the answer.
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0]["op"], "open");
        EXPECT_FALSE(records[0].contains("result"));
        EXPECT_EQ(records[1]["op"], "open");
        EXPECT_EQ(records[1]["placement"], c.placement);
        EXPECT_EQ(records[1]["result"], c.result);
        local.reset();
        TearDown();
    }
}

TEST_F(LocalChannelTest, Close_EndsAShownVideoEarlyAndIsHarmlessOtherwise) {
    ChannelSdk& sdk = Make();
    sdk.Ads().Close("banner");         // nothing shown
    sdk.Ads().Close("no_such_place");  // not even a placement
    Call call;
    sdk.Ads().Open("earned_mfzs", Recorder(call));
    Frames(30);
    sdk.Ads().Close("level_win");  // another placement: the video goes on
    ASSERT_TRUE(local->fullScreen());
    sdk.Ads().Close("earned_mfzs");
    EXPECT_FALSE(local->fullScreen());
    // Longer than the 120 frames of the video, so an end still scheduled after the early close
    // would raise count to 2.
    Frames(200);
    EXPECT_EQ(call.count, 1);
    EXPECT_EQ(call.result, 1) << "a video closed before its end grants nothing";
    sdk.Ads().Close("earned_mfzs");
    Frames(2);
    EXPECT_EQ(call.count, 1);
}

// A refused Open still gets its callback, with result 3, and leaves the running video alone. Once
// that video is closed the placement is ready again within a frame.
TEST_F(LocalChannelTest, PlayerClosingBeforeTheEnd_Skips_AndASecondVideoWhileOneShowsIsNotReady) {
    ChannelSdk& sdk = Make();
    Call first, second;
    sdk.Ads().Open("earned_mfzs", Recorder(first));
    Frames(10);
    sdk.Ads().Open("earned_mfzs", Recorder(second));
    Frames(1);
    EXPECT_EQ(second.result, 3);
    EXPECT_TRUE(local->fullScreen());
    EXPECT_FALSE(sdk.Ads().IsReady("earned_mfzs")) << "ready must agree with what Open does";
    local->PlayerClosesFullScreen();
    Frames(1);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(first.result, 1);
    EXPECT_TRUE(sdk.Ads().IsReady("earned_mfzs"));
}

TEST_F(LocalChannelTest, LevelGating_OpensNonRewardedPlacementsOnlyAtTheirLevels) {
    ChannelSdk& sdk = Make();
    // Indexed by level. With the gate {2, 3}, levels 0 and 1 lie below the first one, and 5 - 2 =
    // 3 and 8 - 2 = 6 are multiples of 3.
    const bool expected[] = {false, false, true, false, false, true, false, false, true};
    for (int level = 0; level < 9; ++level)
        EXPECT_EQ(sdk.Ads().IsOpenedAtLevel("level_win", level), expected[level])
            << "level " << level;
    EXPECT_TRUE(sdk.Ads().IsOpenedAtLevel("banner", 0))
        << "an ungated placement opens at every level";
    EXPECT_TRUE(sdk.Ads().IsOpenedAtLevel("earned_mfzs", 1)) << "rewarded placements are not gated";
    EXPECT_FALSE(sdk.Ads().IsOpenedAtLevel("no_such_place", 2));
    ChannelConfig off = Config();
    off.noAds = true;
    ChannelSdk& none = Make(off);
    EXPECT_FALSE(none.Ads().IsOpenedAtLevel("level_win", 2));
    EXPECT_FALSE(none.Ads().IsReady("earned_mfzs"));
    EXPECT_TRUE(Trace::Of("channel").empty()) << "ready and gating questions are not recorded";
}

TEST_F(LocalChannelTest, Natives_ShowInTheirRectangle_WhenReadyOrAsSoonAsTheyAre) {
    ChannelSdk& sdk = Make();
    const ScreenRect rect{10, 20, 300, 150};
    sdk.Ads().OpenNative(rect, "mini_video");  // not ready for 2 s: nothing
    EXPECT_FALSE(sdk.Ads().IsReady("mini_video"));
    // Keeps the request and shows the native once it is ready. The checks at 1.9 s and at 1.9 +
    // 0.2 = 2.1 s stand on either side of the 2 s set in Config.
    sdk.Ads().OpenNativeWhenReady(rect, "mini_video");
    sdk.Ads().OpenNativeWhenReady(rect, "dead_native");
    Seconds(1.9);
    EXPECT_TRUE(local->Shown().empty());
    Seconds(0.2);
    auto shown = local->Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].placement, "mini_video");
    EXPECT_EQ(shown[0].rect.width, 300);
    EXPECT_FALSE(shown[0].banner);

    sdk.Ads().OpenNative(ScreenRect{0, 0, 100, 50}, "load_msg");
    EXPECT_EQ(local->Shown().size(), 2u) << "a ready native shows at once";
    // Close works on a native that is shown and on one that still waits, and leaves load_msg in
    // place.
    sdk.Ads().Close("mini_video");
    sdk.Ads().Close("dead_native");
    ASSERT_EQ(local->Shown().size(), 1u);
    EXPECT_EQ(local->Shown()[0].placement, "load_msg");
    Seconds(60);
    EXPECT_EQ(local->Shown().size(), 1u) << "a never-ready native never shows";
}

// Close must also withdraw a waiting request. It comes at 1 s, before the 2 s are up, and the next
// 3 s run past that point, so a request left behind would show.
TEST_F(LocalChannelTest, WaitingNative_ClosedBeforeItIsReady_NeverShows) {
    ChannelSdk& sdk = Make();
    sdk.Ads().OpenNativeWhenReady(ScreenRect{0, 0, 1, 1}, "mini_video");
    Seconds(1);
    sdk.Ads().Close("mini_video");
    Seconds(3);
    EXPECT_TRUE(local->Shown().empty());
}

// A banner needs no frame: it is there when Open returns. A second Open finds it shown and adds no
// second strip.
TEST_F(LocalChannelTest, Banner_OpensAsAStripUntilClosed) {
    ChannelSdk& sdk = Make();
    sdk.Ads().Open("banner");
    ASSERT_EQ(local->Shown().size(), 1u);
    EXPECT_TRUE(local->Shown()[0].banner);
    sdk.Ads().Open("banner");
    EXPECT_EQ(local->Shown().size(), 1u);
    sdk.Ads().Close("banner");
    EXPECT_TRUE(local->Shown().empty());
}

// Writes down what it is told to show, in one list, so the order across the three kinds can be
// checked. A legal page is stored as title|file, which the test splits again.
class FakePresenter : public ChannelPresenter {
public:
    std::vector<std::string> calls;
    void ShowLegalPage(const std::string& title, const std::string& file) override {
        calls.push_back(title + "|" + file);
    }
    void ShowExitDialog() override { calls.push_back("exit"); }
    void ShowMoreGames() override { calls.push_back("more"); }
};

TEST_F(LocalChannelTest, PayCoreToolBridge_AnswerFromTheSettingsAndRecordEachCall) {
    ChannelConfig config = Config();
    config.ownExitDialog = true;
    ChannelSdk& sdk = Make(config);
    bool quit = false;
    // The handler only sets a flag, so quitting can be observed without ending the test process.
    local->SetQuitHandler([&] { quit = true; });
    EXPECT_EQ(sdk.Core().ChannelName(), "oppo");
    EXPECT_EQ(sdk.Core().ProjectId(), "p-1");
    EXPECT_TRUE(sdk.Pay().SupportsOwnExitDialog());

    // Headless: the trace is all there is.
    sdk.Core().OpenPrivacyPolicy();
    FakePresenter presenter;
    // The SDK gets a bare pointer, so presenter must outlive the calls that may show something.
    local->SetPresenter(&presenter);
    sdk.Core().OpenPrivacyPolicy();
    sdk.Core().OpenUserAgreement();
    sdk.Pay().OpenExitDialog();
    sdk.Pay().OpenMoreGames();
    sdk.Bridge().CallActivityFunction("screenDebugDialog");
    EXPECT_FALSE(quit);
    sdk.Tool().QuitApplication();
    EXPECT_TRUE(quit);

    // Four of the seven traced calls: the first privacy call came before the presenter was set,
    // and the bridge and quit calls do not go to it.
    ASSERT_EQ(presenter.calls.size(), 4u);
    const std::string policy = presenter.calls[0].substr(presenter.calls[0].find('|') + 1);
    EXPECT_TRUE(std::filesystem::exists(policy)) << policy;
    EXPECT_NE(policy.find("legal"), std::string::npos);
    EXPECT_EQ(presenter.calls[2], "exit");
    EXPECT_EQ(presenter.calls[3], "more");

    std::vector<std::string> ops;
    for (auto& r : Trace::Of("channel")) ops.push_back(r["op"]);
    EXPECT_EQ(ops, (std::vector<std::string>{"privacy", "privacy", "userAgreement", "exitDialog",
                                             "moreGames", "bridge", "quit"}));
}

// The configured page climbs out of its folder with ../, so the call must stop before it reaches
// the presenter. The warning is looked for in the last log record, so nothing may be logged after
// it.
TEST_F(LocalChannelTest, LegalPageOutsideTheAssets_IsRefusedWithAWarning) {
    ChannelConfig config = Config();
    config.privacyPolicy = "../../etc/passwd";
    ChannelSdk& sdk = Make(config);
    FakePresenter presenter;
    local->SetPresenter(&presenter);
    sdk.Core().OpenPrivacyPolicy();
    EXPECT_TRUE(presenter.calls.empty());
    auto logs = Trace::Of("log");
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back()["text"].get<std::string>().find("leaves its folder"), std::string::npos);
}

TEST_F(LocalChannelTest, Statistics_RowsMatchWhatWasSentInOrder) {
    ChannelSdk& sdk = Make(Config(), true);
    // Three frames put the run clock at 3 / 60 = 0.05 s. No frame passes while the events are
    // sent, so all rows carry that time.
    Frames(3);
    auto& stats = sdk.Statistics();
    stats.Custom("app_loading_show");
    stats.LevelStarted("4");
    stats.Custom("ad_video_ready", {{"ad_pos", "pass_mfzs"}});
    stats.LevelFinished("5", "0");
    stats.LevelFailed("5", "0");
    // Values that would break a query built from text are plain data here.
    stats.Custom(
        "self_inGame",
        {{"level", "5"}, {"restart", "1"}, {"note", "a'); DROP TABLE events;--"}, {"名", "钻石"}});
    // An empty set of parameters is stored as {}, whereas a call without the argument is stored as
    // null.
    stats.Custom("empty", {});

    struct Expected {
        const char* api;
        const char* name;
        const char* params;
    };
    // In sending order. Level events leave the name empty and put their values into params, with
    // extra only when one was given. Keys keep the order they were passed in: restart stands
    // before note.
    const Expected expected[] = {
        {"custom", "app_loading_show", "null"},
        {"levelStart", "", R"({"level":"4"})"},
        {"custom", "ad_video_ready", R"({"ad_pos":"pass_mfzs"})"},
        {"levelFinish", "", R"({"level":"5","extra":"0"})"},
        {"levelFail", "", R"({"level":"5","extra":"0"})"},
        {"custom", "self_inGame",
         R"({"level":"5","restart":"1","note":"a'); DROP TABLE events;--","名":"钻石"})"},
        {"custom", "empty", "{}"},
    };
    std::string error;
    auto rows = local->analytics().ReadAll(error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].api, expected[i].api);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].params, expected[i].params);
        EXPECT_NEAR(rows[i].runSeconds, 3.0 / 60.0, 1e-9);
        EXPECT_EQ(rows[i].session, rows[0].session);
        EXPECT_EQ(rows[i].time.size(), 24u) << rows[i].time;
    }

    // The trace holds the same events in another shape: level and extra are fields of the record
    // itself, and values not given are left out instead of written as null.
    auto records = Trace::Of("stat");
    ASSERT_EQ(records.size(), std::size(expected));
    EXPECT_EQ(records[1]["level"], "4");
    EXPECT_FALSE(records[1].contains("extra"));
    EXPECT_EQ(records[3]["extra"], "0");
    EXPECT_FALSE(records[0].contains("params"));
    EXPECT_EQ(records[5]["params"]["名"], "钻石");
    EXPECT_EQ(records[5]["name"], "self_inGame");

    // A second run appends to the same store.
    local.reset();
    // Same path as before, so ReadAll returns the seven old rows followed by this one.
    Make(Config(), true).Statistics().LevelStarted("6");
    rows = local->analytics().ReadAll(error);
    ASSERT_EQ(rows.size(), std::size(expected) + 1);
    EXPECT_EQ(rows.back().params, R"({"level":"6"})");
}

TEST_F(LocalChannelTest, StatisticsStoreThatCannotOpen_StillTracesEveryEvent) {
    // The parent directories do not exist, so the store cannot be opened. Make offers no such
    // path, hence the direct emplace.
    local.emplace(Config(), dataDir + "/no/such/dir/analytics.sqlite3");
    ChannelSdk& sdk = *local;
    sdk.Statistics().LevelStarted("1");
    EXPECT_FALSE(local->analytics().IsOpen());
    EXPECT_EQ(Trace::Of("stat").size(), 1u);
}

}  // namespace
}  // namespace Services
