#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "services/common/Services.h"
#include "services/local/LocalServices.h"
#include "services/publishing/LocalPublishing.h"
#include "tests/support/TestWorld.h"

namespace Services {
namespace {

using Engine::Trace;
using Engine::Testing::TestWorld;

PublishingConfig Config() {
    PublishingConfig c;
    c.readyAfterSeconds = 0.5;
    c.remote = {{"BonusPiggy", 3}, {"MergeAndSound", -2}};
    c.interstitialPacingSeconds = 30;
    return c;
}

// The events and frames lists grow together: entry i of frames is the frame in which entry i of
// events was raised.
class LocalPublishingTest : public TestWorld {
protected:
    std::unique_ptr<LocalPublishing> local;
    std::vector<std::string> events;
    std::vector<int> frames;
    /// The SDK as the game sees it; `local` answers what only the stand-in can tell.
    PublishingSdk& Make(PublishingConfig c = Config()) {
        local = std::make_unique<LocalPublishing>(std::move(c));
        events.clear();
        frames.clear();
        local->onLoaded.Add([this](bool success, const std::string& error) {
            events.push_back(std::string("loaded ") + (success ? "ok" : "failed") +
                             (error.empty() ? "" : " " + error));
            frames.push_back(Engine::Time::frameCount);
        });
        local->onReady.Add([this] {
            events.push_back("ready");
            frames.push_back(Engine::Time::frameCount);
        });
        return *local;
    }
    void TearDown() override {
        local.reset();
        TestWorld::TearDown();
    }
};

TEST_F(LocalPublishingTest, Initialise_LoadedAtTheNextFrame_ReadyAfterItsDelayOrNever) {
    struct Case {
        const char* name;
        bool ready;
        double delay;
        int readyFrame;  // frame of the ready event after Initialise at frame 1; -1: never
    };
    // At 60 frames a second, a delay counts from frame 1: 0.5 s is 30 frames and gives 31, 4 s is
    // 240 frames and gives 241. A delay of 0 still waits for the next frame, 2, because no event
    // is raised inside Initialise.
    const Case cases[] = {
        {"at once", true, 0, 2},
        {"after 0.5 s", true, 0.5, 31},
        {"after 4 s", true, 4, 241},
        {"never", false, 0.5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        PublishingConfig config = Config();
        config.ready = c.ready;
        config.readyAfterSeconds = c.delay;
        // The row's ready switch also picks the loaded result, so the "never" row covers a failed
        // load with its error text, and the others a successful one.
        config.loadedSuccess = c.ready;
        config.remoteConfigError = c.ready ? "" : "timeout";
        PublishingSdk& sdk = Make(config);
        Frames(1);
        sdk.Initialise();
        sdk.Initialise();  // a second start is ignored, never a second ready
        EXPECT_TRUE(events.empty()) << "nothing is raised inside the call";
        // Ten seconds is well past the longest delay of 4 s, so a ready event that hasn't come by
        // then counts as never.
        Seconds(10);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0], c.ready ? "loaded ok" : "loaded failed timeout");
        EXPECT_EQ(frames[0], 2);
        if (c.readyFrame < 0) {
            EXPECT_EQ(events.size(), 1u);
            EXPECT_FALSE(local->IsReady());
        } else {
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[1], "ready");
            EXPECT_EQ(frames[1], c.readyFrame);
        }
        local.reset();
        TearDown();
    }
}

TEST_F(LocalPublishingTest, RemoteIntegers_ServedOnceReady_ElseTheDefault) {
    PublishingSdk& sdk = Make();
    struct Case {
        const char* key;
        int defaultValue;
        int beforeReady;
        int afterReady;
    };
    const Case cases[] = {
        {"BonusPiggy", 0, 0, 3},
        {"MergeAndSound", 7, 7, -2},  // a served value wins over the default, even a negative one
        {"NotServed", 0, 0, 0},
        {"NotServed", 5, 5, 5},
        {"bonuspiggy", 1, 1, 1},  // keys are exact
    };
    sdk.Initialise();
    // 0.2 s is after the loaded event but before the 0.5 s ready delay. Having loaded isn't
    // enough: until ready, even a served key gives the caller's default.
    Seconds(0.2);
    for (const Case& c : cases)
        EXPECT_EQ(sdk.RemoteInt(c.key, c.defaultValue), c.beforeReady) << c.key;
    Seconds(1);
    ASSERT_TRUE(local->IsReady());
    for (const Case& c : cases)
        EXPECT_EQ(sdk.RemoteInt(c.key, c.defaultValue), c.afterReady) << c.key;
}

TEST_F(LocalPublishingTest, Pacing_NoInterstitialWithinItsSecondsOfTheLastOne) {
    PublishingSdk& sdk = Make();
    EXPECT_FALSE(sdk.MayShowInterstitialNow()) << "not before the SDK is ready";
    sdk.Initialise();
    Seconds(1);
    EXPECT_TRUE(sdk.MayShowInterstitialNow()) << "the first one may come at any time";
    local->NoteInterstitialOpened();
    EXPECT_FALSE(sdk.MayShowInterstitialNow());
    // Paced on unscaled time: a frozen game (time scale 0 while an advertisement is open) still
    // counts towards the next one.
    Engine::Time::timeScale = 0;
    Seconds(29.9);
    EXPECT_FALSE(sdk.MayShowInterstitialNow());
    // Brings the total to the full 30 s; the 29.9 s before it must still be refused, which pins
    // the limit from both sides.
    Seconds(0.1);
    EXPECT_TRUE(sdk.MayShowInterstitialNow());
    // The time scale is shared by the whole engine, so it is put back before more time is stepped.
    Engine::Time::timeScale = 1;
    local->NoteInterstitialOpened();
    Seconds(15);
    EXPECT_FALSE(sdk.MayShowInterstitialNow()) << "counted from the latest one";

    PublishingConfig off = Config();
    off.noAds = true;
    PublishingSdk& none = Make(off);
    none.Initialise();
    Seconds(1);
    EXPECT_FALSE(none.MayShowInterstitialNow());
}

TEST_F(LocalPublishingTest, LevelProgress_IsTracedWithItsLevel) {
    PublishingSdk& sdk = Make();
    sdk.Initialise();
    sdk.LevelStarted(1);
    sdk.LevelCompleted(1);
    sdk.LevelFailed(12);
    // A single frame lets the loaded event through but stays short of the 0.5 s ready delay, so
    // the expected list ends with "event loaded". The level calls come before it, as they are
    // traced at once, even while the SDK is still loading.
    Frames(1);
    std::vector<std::string> seen;
    // A record carries either an operation or an event, and only some have a level, so each is
    // reduced to one short string that keeps the order comparable.
    for (const auto& r : Trace::Of("publishing")) {
        std::string s = r.contains("op") ? r["op"].get<std::string>()
                                         : "event " + r["event"].get<std::string>();
        if (r.contains("level")) s += " " + std::to_string(r["level"].get<int64_t>());
        seen.push_back(s);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"initialise", "levelStarted 1", "levelCompleted 1",
                                              "levelFailed 12", "event loaded"}));
}

/// The installed stand-ins as the game reaches them: the mediation SDK's interstitials feed
/// the publishing SDK's pacing.
TEST_F(LocalPublishingTest, InstalledStandIns_InterstitialsShownByMediationArePaced) {
    ServicesConfig config;
    config.mediation.loadSeconds = 0.5;
    config.publishing.readyAfterSeconds = 0;
    config.publishing.interstitialPacingSeconds = 10;
    auto services = std::make_unique<LocalServices>(config, std::string());
    ASSERT_TRUE(IsInstalled());
    Publishing().Initialise();
    Mediation().LoadInterstitial();
    // Covers both the 0.5 s interstitial load and the publishing SDK becoming ready.
    Seconds(1);
    ASSERT_TRUE(Publishing().MayShowInterstitialNow());
    // This only requests the advertisement. It opens in the next frame, and that opening is what
    // mediation passes on to the pacing.
    Mediation().ShowInterstitial();
    EXPECT_TRUE(Publishing().MayShowInterstitialNow())
        << "paced from when it opens, at the next frame";
    Frames(1);
    EXPECT_FALSE(Publishing().MayShowInterstitialNow());
    Seconds(10);
    EXPECT_TRUE(Publishing().MayShowInterstitialNow());
    services.reset();
    EXPECT_FALSE(IsInstalled());
}

}  // namespace
}  // namespace Services
