/*
 * Plays the game's part against the local ad mediation SDK: a test asks for ads through
 * AdMediationSdk, lets frames pass, then compares the events raised, their frames and the trace
 * records. Make builds a new SDK together with a recorder subscribed to its events, so the
 * recorded lists start empty. The clock, the trace and the random generators are shared by the
 * whole process, so tests that loop over cases set up and tear down a world for each one.
 * Durations are given in seconds but judged in frames, 60 to the second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "services/admediation/LocalAdMediation.h"
#include "tests/support/TestWorld.h"

namespace Services {
namespace {

using Engine::Trace;
using Engine::Testing::TestWorld;
using Names = std::vector<std::string>;

// Load, interstitial and rewarded video last 1, 2 and 3 s, so the frame of an event tells which of
// them has just ended. In a placement the flag says whether it can play at all, the ending how its
// video finishes.
MediationConfig Config() {
    MediationConfig c;
    c.loadSeconds = 1;
    c.interstitialSeconds = 2;
    c.rewardedSeconds = 3;
    c.placements["Shop_Tool"] = {true, AdEnding::Earned};
    c.placements["Claim_Tool"] = {true, AdEnding::Skipped};
    c.placements["Get_Five_Puppets"] = {true, AdEnding::Failed};
    c.placements["Never_Ready"] = {false, AdEnding::Earned};
    return c;
}

/// Every event the SDK raised, in order, with the frame it reached the game in.
struct Events {
    // names[i] was raised in frame frames[i]: Note appends to both and Clear empties both, so the
    // indexes stay in step.
    Names names;
    std::vector<int> frames;
    Names rewarded;  // placement names of the rewarded events

    void Note(const std::string& name) {
        names.push_back(name);
        frames.push_back(Engine::Time::frameCount);
    }
    // The handlers capture this, so the recorder must keep its address and stay alive as long as
    // the SDK can raise events.
    void Listen(AdMediationSdk& sdk) {
        sdk.onBannerLoaded.Add([this] { Note("bannerLoaded"); });
        sdk.onInterstitialOpened.Add([this] { Note("interstitialOpened"); });
        sdk.onInterstitialClosed.Add([this] { Note("interstitialClosed"); });
        sdk.onRewardedVideoOpened.Add([this] { Note("rewardedOpened"); });
        sdk.onRewardedVideoClosed.Add([this] { Note("rewardedClosed"); });
        sdk.onRewardedVideoRewarded.Add([this](const AdPlacement& p) {
            Note("rewarded");
            rewarded.push_back(p.placementName);
        });
        sdk.onRewardedVideoAvailabilityChanged.Add(
            [this](bool available) { Note(available ? "available" : "unavailable"); });
    }
    /// Forgets what was seen so far.
    void Clear() {
        names.clear();
        frames.clear();
        rewarded.clear();
    }
};

class LocalAdMediationTest : public TestWorld {
protected:
    std::unique_ptr<LocalAdMediation> local;
    std::unique_ptr<Events> events;
    /// The SDK as the game sees it; `local` answers what only the stand-in can tell.
    AdMediationSdk& Make(MediationConfig c = Config()) {
        // This also destroys the previous SDK, while the recorder its handlers point to still
        // exists. A reference returned by an earlier Make is dead from here on.
        local = std::make_unique<LocalAdMediation>(std::move(c));
        events = std::make_unique<Events>();
        events->Listen(*local);
        return *local;
    }
    void TearDown() override {
        local.reset();
        TestWorld::TearDown();
    }
};

// Asks once per placement and compares everything raised until the next video has loaded. A failed
// or unready placement raises nothing, not even unavailable, so the loaded video is not used up.
TEST_F(LocalAdMediationTest, RewardedVideo_EndsAsConfigured_AndRaisesRewardedOnceOnlyWhenEarned) {
    struct Case {
        const char* placement;
        Names after;  // events from the ask until the next video has loaded
    };
    const Names earned = {"unavailable", "rewardedOpened", "rewarded", "rewardedClosed",
                          "available"};
    const Case cases[] = {
        {"Shop_Tool", earned},
        {"Unlisted_Place", earned},  // the default ending
        {"Claim_Tool", {"unavailable", "rewardedOpened", "rewardedClosed", "available"}},
        {"Get_Five_Puppets", {}},  // cannot play: it never opens, so the game never freezes for it
        {"Never_Ready", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        // googletest has already called SetUp once for this test and will call TearDown once more
        // after it, so both must bear two calls in a row.
        SetUp();
        AdMediationSdk& sdk = Make();
        Seconds(1.1);
        ASSERT_EQ(events->names, Names{"available"}) << "rewarded videos load by themselves";
        events->Clear();
        sdk.ShowRewardedVideo(c.placement);
        EXPECT_TRUE(events->names.empty()) << "nothing is raised inside the call";
        Seconds(5);  // 3 s of video, 1 s to load the next one
        EXPECT_EQ(events->names, c.after);
        if (c.after == earned)
            EXPECT_EQ(events->rewarded, Names{c.placement});
        else
            EXPECT_TRUE(events->rewarded.empty());
        EXPECT_FALSE(local->fullScreen());
        local.reset();
        TearDown();
    }
}

TEST_F(LocalAdMediationTest, RewardedVideo_EventsArriveAtFrameStartsInTime_WithTheirTraceRecords) {
    AdMediationSdk& sdk = Make();
    Seconds(1.1);
    events->Clear();
    const int asked = Engine::Time::frameCount;
    sdk.ShowRewardedVideo("Shop_Tool");
    ASSERT_TRUE(local->fullScreen());
    EXPECT_TRUE(local->fullScreen()->rewarded);
    EXPECT_FALSE(local->IsRewardedAvailable()) << "taken at once, so a second ask starts nothing";
    // The video takes 180 frames and the next load 60, which together fill the 4 s, so the fifth
    // event, available, is due at the very end of the wait.
    Seconds(4);
    ASSERT_EQ(events->names.size(), 5u);
    EXPECT_EQ(events->frames[0], asked + 1) << "events reach the game at the next frame's start";
    EXPECT_EQ(events->frames[1], asked + 1);
    EXPECT_EQ(events->frames[2], asked + 180) << "rewarded when the 3 s have run";
    EXPECT_EQ(events->frames[3], events->frames[2]) << "closed in the same delivery";

    // Clear emptied the recorder but not the trace, so this list still starts with the
    // availability of the first load: seven records against five events.
    std::vector<Trace::Record> records = Trace::Of("mediation");
    Names seen;
    for (const auto& r : records)
        seen.push_back(r.contains("op") ? "op:" + r["op"].get<std::string>()
                                        : r["event"].get<std::string>());
    EXPECT_EQ(seen, (Names{"availability", "op:showRewarded", "availability", "rewardedOpened",
                           "rewarded", "rewardedClosed", "availability"}));
    EXPECT_EQ(records[1]["placement"], "Shop_Tool");
    EXPECT_EQ(records[4]["placement"], "Shop_Tool");
    EXPECT_EQ(records[0]["available"], true);
    EXPECT_EQ(records[2]["available"], false);
}

TEST_F(LocalAdMediationTest,
       RewardedVideo_ClosedByThePlayerBeforeItsEnd_GrantsNothing_AfterItsEnd_Grants) {
    // The video runs 180 frames. With 1.0 the presses come after 60 - 1 = 59 of them, so no reward
    // is due; with 3.1 they come after 186 - 1 = 185, when the end has passed and the reward is
    // earned.
    for (double watched : {1.0, 3.1}) {
        SCOPED_TRACE(watched);
        SetUp();
        AdMediationSdk& sdk = Make();
        Seconds(1.1);
        sdk.ShowRewardedVideo("Shop_Tool");
        // A countdown that ends exactly on a frame closes the video by itself; stop short of it.
        Engine::Testing::TestWorld::Frames(static_cast<int>(watched * 60) - 1);
        local->PlayerClosesFullScreen();
        local->PlayerClosesFullScreen();  // a second press on a closed overlay
        Seconds(2);
        EXPECT_EQ(events->rewarded.size(), watched > 3 ? 1u : 0u);
        EXPECT_EQ(std::count(events->names.begin(), events->names.end(), "rewardedClosed"), 1);
        local.reset();
        TearDown();
    }
}

TEST_F(LocalAdMediationTest, RewardedVideo_NotAvailableOrWhileAnotherShows_DoesNothing) {
    AdMediationSdk& sdk = Make();
    // An ask made too early is dropped, not kept: otherwise rewardedOpened would follow available
    // in the list below.
    sdk.ShowRewardedVideo("Shop_Tool");  // still loading
    Seconds(1.1);
    EXPECT_EQ(events->names, Names{"available"});
    sdk.ShowInterstitial();  // none prepared: nothing
    sdk.LoadInterstitial();
    Seconds(1.1);
    sdk.ShowInterstitial();
    sdk.ShowRewardedVideo("Shop_Tool");  // an interstitial is on screen
    Seconds(3);
    EXPECT_EQ(events->names, (Names{"available", "interstitialOpened", "interstitialClosed"}));
    // The ask refused during the interstitial must not use up the loaded video.
    EXPECT_TRUE(local->IsRewardedAvailable());
}

TEST_F(LocalAdMediationTest, Interstitial_ShowsOnlyWhenPrepared_OncePerLoad) {
    MediationConfig config = Config();
    // Rewarded videos load by themselves and would put available among the names; without them the
    // list holds interstitial events alone.
    config.rewardedReady = false;
    AdMediationSdk& sdk = Make(config);
    sdk.LoadInterstitial();
    sdk.LoadInterstitial();  // one load in flight is enough
    sdk.ShowInterstitial();  // not prepared yet
    Seconds(1.1);
    EXPECT_TRUE(local->IsInterstitialPrepared());
    const int shown = Engine::Time::frameCount;
    sdk.ShowInterstitial();
    EXPECT_FALSE(local->IsInterstitialPrepared());
    EXPECT_TRUE(events->names.empty());
    Seconds(2.5);
    ASSERT_EQ(events->names, (Names{"interstitialOpened", "interstitialClosed"}));
    EXPECT_EQ(events->frames[0], shown + 1);
    EXPECT_EQ(events->frames[1], shown + 120);
    sdk.ShowInterstitial();  // the prepared one was used up
    Seconds(3);
    // Still two: neither the doubled load call nor the end of the ad has prepared another.
    EXPECT_EQ(events->names.size(), 2u);
}

// A load takes time and raises bannerLoaded once for the two calls, while display and hide act
// within the call and need no frame. Hiding keeps the loaded banner, so it can be displayed again
// without a new load.
TEST_F(LocalAdMediationTest, Banner_LoadsOnce_ShowsOnlyOnceDisplayed_AndHidesAtOnce) {
    AdMediationSdk& sdk = Make();
    sdk.LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
    sdk.LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
    EXPECT_FALSE(local->IsBannerShown());
    Seconds(1.1);
    EXPECT_EQ(std::count(events->names.begin(), events->names.end(), "bannerLoaded"), 1);
    EXPECT_FALSE(local->IsBannerShown()) << "a load only makes the banner available";
    sdk.DisplayBanner();
    EXPECT_TRUE(local->IsBannerShown());
    sdk.HideBanner();
    EXPECT_FALSE(local->IsBannerShown());
    sdk.DisplayBanner();
    EXPECT_TRUE(local->IsBannerShown());
    EXPECT_EQ(local->bannerPosition(), BannerPosition::Bottom);
}

TEST_F(LocalAdMediationTest, NoAdsOrNothingReady_NothingEverLoadsOrShows) {
    struct Case {
        const char* name;
        bool noAds, bannerReady, interstitialReady, rewardedReady;
    };
    // The first case leaves every ready flag on, so noAds alone must hold the ads back; the second
    // does the reverse.
    const Case cases[] = {{"no ads", true, true, true, true},
                          {"nothing ready", false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        MediationConfig config = Config();
        config.noAds = c.noAds;
        config.bannerReady = c.bannerReady;
        config.interstitialReady = c.interstitialReady;
        config.rewardedReady = c.rewardedReady;
        AdMediationSdk& sdk = Make(config);
        sdk.LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
        sdk.LoadInterstitial();
        Seconds(2);
        sdk.ShowInterstitial();
        sdk.ShowRewardedVideo("Shop_Tool");
        Seconds(5);
        EXPECT_TRUE(events->names.empty());
        EXPECT_FALSE(local->IsBannerShown());
        EXPECT_FALSE(local->fullScreen());
        local.reset();
        TearDown();
    }
}

TEST_F(LocalAdMediationTest, FillRate_EmptyLoadsRetry_DrawingOnlyFromTheServicesGenerator) {
    MediationConfig config = Config();
    config.fillRate = 0;
    AdMediationSdk& never = Make(config);
    never.LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
    never.LoadInterstitial();
    Seconds(10);
    EXPECT_TRUE(events->names.empty());
    EXPECT_FALSE(local->IsInterstitialPrepared());

    // Half the loads fill: every retry takes another load time, and the game's own sequence of
    // draws is the one it would have had without the stand-in.
    Engine::Random::InitState(7);
    // A private twin with the seed of the global generator, drawn in step with it in the loop. A
    // single draw by the SDK from the global sequence would shift that one and make the two
    // differ.
    Engine::Rng expected(7);
    Engine::Random::Services().Seed(3);
    config.fillRate = 0.5;
    // Destroys the SDK that never refers to, so never must not be used below.
    AdMediationSdk& half = Make(config);
    const int made = Engine::Time::frameCount;
    half.LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
    half.DisplayBanner();  // shown from the moment a load fills
    int available = -1, banner = -1;
    // Gives up after 1800 frames, which is 30 loads of 60 frames, and stops earlier once both have
    // filled. -1 marks one not seen yet.
    for (int frame = 0; frame < 60 * 30 && (available < 0 || banner < 0); ++frame) {
        EXPECT_EQ(Engine::Random::Range(0, 1000), expected.Range(0, 1000));
        Frames(1);
        if (available < 0 && local->IsRewardedAvailable()) available = Engine::Time::frameCount;
        if (banner < 0 && local->IsBannerShown()) banner = Engine::Time::frameCount;
    }
    ASSERT_GT(available, 0) << "a half fill comes within 30 loads";
    ASSERT_GT(banner, 0);
    // Both first loads start in frame made, so a fill on the third try comes at made + 180, and
    // 180 % 60 is 0.
    EXPECT_EQ((available - made) % 60, 0) << "fills land on whole load times: " << available - made;
    EXPECT_EQ((banner - made) % 60, 0) << banner - made;
}

TEST_F(LocalAdMediationTest, WorldReset_DropsWhatWasScheduledOnTheOldClock) {
    AdMediationSdk& sdk = Make();
    Seconds(1.1);
    sdk.ShowRewardedVideo("Shop_Tool");
    Seconds(1);
    // The video is 1 s into its 3 s here. The reset has to cancel the rest and the reward with it,
    // while the same SDK and its subscriptions live on.
    Engine::World::Reset();
    events->Clear();
    EXPECT_FALSE(local->fullScreen());
    Seconds(5);
    EXPECT_EQ(events->names, Names{"available"})
        << "a fresh start loads again and grants nothing old";
}

}  // namespace
}  // namespace Services
