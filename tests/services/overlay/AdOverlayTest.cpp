#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Script.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/local/LocalServices.h"
#include "services/overlay/AdOverlay.h"
#include "tests/engine/ui/UiFixture.h"

namespace Services {
namespace {

using Engine::GameObject;
using Engine::Vector2;

// Durations are short and tied to the waits in the tests: 0.6 s covers the 0.5 s load, and 3.1 s
// outlasts the 3 s mediation video. Change them together. The channel's own rewarded placement
// runs for 2 s.
ServicesConfig Config() {
    ServicesConfig c;
    c.mediation.loadSeconds = 0.5;
    c.mediation.rewardedSeconds = 3;
    c.mediation.interstitialSeconds = 2;
    ChannelPlacement rewarded;
    rewarded.kind = ChannelAdKind::Rewarded;
    rewarded.seconds = 2;
    c.channel.placements["dj_mfzs"] = rewarded;
    ChannelPlacement native;
    native.kind = ChannelAdKind::Native;
    c.channel.placements["load_msg"] = native;
    ChannelPlacement banner;
    banner.kind = ChannelAdKind::Banner;
    c.channel.placements["banner"] = banner;
    return c;
}

// The handlers registered in Make capture the fixture, and the overlay is built on parts of the
// services, so the order in which these members are built and dropped matters.
class AdOverlayTest : public Engine::Testing::UiFixture {
protected:
    std::unique_ptr<LocalServices> services;
    std::unique_ptr<AdOverlay> overlay;
    bool quit = false;
    int rewarded = 0;

    void Make(const ServicesConfig& c = Config()) {
        services = std::make_unique<LocalServices>(c, std::string());
        overlay = std::make_unique<AdOverlay>(services->channel(), services->mediation());
        services->channel().SetQuitHandler([this] { quit = true; });
        services->mediation().onRewardedVideoRewarded.Add(
            [this](const AdPlacement&) { ++rewarded; });
        Frames(1);
    }
    // The overlay goes before the services it was built on, and both go while the world still
    // exists; leaving this to the member destructors would run it after the base TearDown.
    void TearDown() override {
        overlay.reset();
        services.reset();
        UiFixture::TearDown();
    }
    GameObject* Find(const std::string& path) const {
        return GameObject::Find("ServicesOverlay/" + path);
    }
    // True only if the object exists and it and all its parents are active. A false result
    // therefore doesn't tell a hidden object from a missing one or a mistyped path.
    bool Shown(const std::string& path) const {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    // Returns a marker text instead of failing when the object or its Text is missing, so the
    // comparison in the test reports it.
    std::string TextOf(const std::string& path) const {
        GameObject* go = Find(path);
        auto* t = go ? go->GetComponent<Engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    /// The screen rect (pixels) of a UI object.
    static ScreenRect RectOf(GameObject* go) {
        Vector2 c[4];
        go->GetComponent<Engine::RectTransform>()->GetScreenCorners(c);
        // Corners 0 and 2 are diagonally opposite, so their difference is the size. The y axis
        // starts at the bottom of the screen, which is why the bottom banner is expected at y 0.
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    void TapOn(const std::string& path) {
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(Shown(path)) << path;
        const ScreenRect r = RectOf(Find(path));
        Tap({r.x + r.width / 2, r.y + r.height / 2});
    }
};

TEST_F(AdOverlayTest, RewardedVideo_FullScreenWithCountdown_ClosedEarlyGrantsNothing) {
    Make();
    Seconds(0.6);
    services->mediation().ShowRewardedVideo("Shop_Tool");
    Frames(1);
    ASSERT_TRUE(Shown("FullScreen"));
    EXPECT_EQ(TextOf("FullScreen/Kind"), "激励视频 · Shop_Tool");
    EXPECT_EQ(TextOf("FullScreen/Countdown/Seconds"), "3 秒");
    Seconds(1);
    EXPECT_EQ(TextOf("FullScreen/Countdown/Seconds"), "2 秒");
    // After one of three seconds a third of the 860-unit bar should be filled, about 287; the
    // tolerance of 20 absorbs a few frames.
    const float filled =
        Find("FullScreen/Progress/Fill")->GetComponent<Engine::RectTransform>()->sizeDelta.x;
    EXPECT_NEAR(filled, 860.0f / 3, 20) << "the bar shows how much has played";
    TapOn("FullScreen/Close");
    EXPECT_FALSE(Shown("FullScreen"));
    // Waits past the moment the video would have ended, so a reward that is still granted after
    // closing would be counted.
    Seconds(3);
    EXPECT_EQ(rewarded, 0);
}

TEST_F(AdOverlayTest, FullScreen_WatchedToTheEndClosesByItselfAndGrants_ChannelAdsShowToo) {
    Make();
    Seconds(0.6);
    services->mediation().ShowRewardedVideo("Shop_Tool");
    Seconds(3.1);
    EXPECT_FALSE(Shown("FullScreen"));
    EXPECT_EQ(rewarded, 1);

    // Only the callback changes this value, so -1 left at the end would mean that it never ran. It
    // is captured by reference and must run before the test returns.
    int result = -1;
    services->channel().Ads().Open("dj_mfzs", [&](int r, const ChannelAdInfo&) { result = r; });
    Frames(1);
    ASSERT_TRUE(Shown("FullScreen"));
    EXPECT_EQ(TextOf("FullScreen/Kind"), "激励视频 · dj_mfzs");
    TapOn("FullScreen/Close");
    Frames(1);
    EXPECT_EQ(result, static_cast<int>(ChannelAdResult::Skipped));
}

TEST_F(AdOverlayTest, BannerStrip_FollowsTheBannerAtTheBottom) {
    Make();
    services->mediation().LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
    EXPECT_FALSE(Shown("Banner"));
    Seconds(0.6);
    EXPECT_FALSE(Shown("Banner")) << "loaded, not yet displayed";
    services->mediation().DisplayBanner();
    Frames(1);
    ASSERT_TRUE(Shown("Banner"));
    const ScreenRect r = RectOf(Find("Banner"));
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 1080);
    services->mediation().HideBanner();
    Frames(1);
    EXPECT_FALSE(Shown("Banner"));
    services->channel().Ads().Open("banner");
    Frames(1);
    EXPECT_TRUE(Shown("Banner")) << "the channel's banner placement uses the same strip";
    EXPECT_EQ(TextOf("Banner/Label"), "横幅广告 · banner");
}

// The same pixel rectangle is expected on a full-size and a half-size screen, so the overlay has
// to cancel out any scaling of its canvas.
TEST_F(AdOverlayTest, Native_IsLaidOutInItsScreenRectangle) {
    for (Vector2 screen : {Vector2{1080, 1920}, Vector2{540, 960}}) {
        SCOPED_TRACE(screen.x);
        SetUp();
        SetScreen(static_cast<int>(screen.x), static_cast<int>(screen.y));
        Make();
        const ScreenRect want{40, 300, 500, 250};
        services->channel().Ads().OpenNative(want, "load_msg");
        Frames(1);
        ASSERT_TRUE(Shown("Natives/Native"));
        const ScreenRect got = RectOf(Find("Natives/Native"));
        EXPECT_NEAR(got.x, want.x, 0.5);
        EXPECT_NEAR(got.y, want.y, 0.5);
        EXPECT_NEAR(got.width, want.width, 0.5);
        EXPECT_NEAR(got.height, want.height, 0.5);
        services->channel().Ads().Close("load_msg");
        Frames(1);
        EXPECT_FALSE(Shown("Natives/Native"));
        // Dropped by hand because Make would otherwise construct the next services while the old
        // ones are still alive, and because TearDown is about to end the world they belong to.
        overlay.reset();
        services.reset();
        TearDown();
    }
}

TEST_F(AdOverlayTest, LegalPage_ShowsItsTextInAPanel) {
    Make();
    services->channel().Core().OpenPrivacyPolicy();
    Frames(1);
    ASSERT_TRUE(Shown("Panel"));
    EXPECT_EQ(TextOf("Panel/Box/Title"), "隐私政策");
    EXPECT_NE(TextOf("Panel/Box/Body").find("analytics.sqlite3"), std::string::npos)
        << "the page's own text";
    // The legal page and the exit dialog share one panel. A page has nothing to cancel, and its
    // Confirm button must merely close it, without reaching the quit handler.
    EXPECT_FALSE(Shown("Panel/Box/Cancel"));
    TapOn("Panel/Box/Confirm");
    EXPECT_FALSE(Shown("Panel"));
    EXPECT_FALSE(quit);
}

TEST_F(AdOverlayTest, ExitDialog_QuitsOnlyWhenConfirmed) {
    Make();
    services->channel().Pay().OpenExitDialog();
    Frames(1);
    TapOn("Panel/Box/Cancel");
    EXPECT_FALSE(Shown("Panel"));
    EXPECT_FALSE(quit);
    // Opened a second time to show that cancelling leaves the dialog usable.
    services->channel().Pay().OpenExitDialog();
    Frames(1);
    TapOn("Panel/Box/Confirm");
    EXPECT_TRUE(quit);
    EXPECT_EQ(Engine::Trace::Of("channel").back()["op"], "quit");
}

TEST_F(AdOverlayTest, SurvivesSceneLoadsAndIsRebuiltAfterAWorldReset) {
    Make();
    services->channel().Pay().OpenMoreGames();
    Frames(1);
    GameObject* before = overlay->root();
    ASSERT_TRUE(before);
    Engine::World::DestroySceneObjects();
    Frames(1);
    // The same pointer means that the root itself survived, not that an equal one was built. After
    // the reset the old pointer must not be used, so root() is asked again.
    EXPECT_EQ(overlay->root(), before) << "kept across scene loads";
    Engine::World::Reset();
    Frames(1);
    ASSERT_TRUE(overlay->root());
    EXPECT_FALSE(Shown("Panel")) << "a reset starts clean";
}

TEST_F(AdOverlayTest, ScriptAction_DrivesTheStandIns_AndRefusesWhatItCannotDo) {
    Make();
    Engine::Script script;
    std::string error;
    // Traced through: the banner is asked to display at 0.2 s, before its load ends near 0.6 s,
    // and still shows by 1 s. The rewarded video opens at 0.8 s, after its own load, and is closed
    // at 1.5 s, well short of its 3 s, so no reward is counted.
    ASSERT_TRUE(script.Parse(R"([{"at": 0.1, "services": "loadBanner"},
                                 {"at": 0.2, "services": "displayBanner"},
                                 {"at": 0.8, "services": "showRewarded", "arg": "Shop_Tool"},
                                 {"at": 1.5, "services": "closeAd"}])",
                             "s.json", error))
        << error;
    script.Start();
    Seconds(1);
    EXPECT_TRUE(Shown("Banner"));
    EXPECT_TRUE(Shown("FullScreen"));
    Seconds(1);
    EXPECT_FALSE(Shown("FullScreen"));
    script.Stop();
    EXPECT_EQ(rewarded, 0);

    struct Case {
        const char* text;
        const char* message;
    };
    // These mistakes are refused by Parse, before anything is played: a missing argument, a
    // superfluous one, an unknown operation and a value that isn't a string.
    const Case cases[] = {
        {R"([{"at": 1, "services": "showRewarded"}])", "needs the placement name"},
        {R"([{"at": 1, "services": "loadBanner", "arg": "x"}])", "takes no \"arg\""},
        {R"([{"at": 1, "services": "explode"}])", "must name an operation"},
        {R"([{"at": 1, "services": 3}])", "must name an operation"},
    };
    for (const Case& c : cases) {
        Engine::Script bad;
        EXPECT_FALSE(bad.Parse(c.text, "s.json", error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Services
