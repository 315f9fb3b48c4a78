// What the advertisement facade asks of the channel SDK, and when a reward is granted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "game/sdk/SdkController.h"
#include "tests/game/sdk/SdkFixture.h"

namespace SdkTesting {
namespace {

using Strings = std::vector<std::string>;
using Engine::Trace;

class SdkControllerTest : public SdkFixture {};

// Runs the same calls under two channel names. The facade answers these channels itself: rewards
// run inside creatVideoAD, while banner, level and native requests leave no trace record and leave
// both native flags false.
TEST_F(SdkControllerTest, AdFreeChannels_GrantEveryRewardAtOnce_AndAskTheChannelForNothing) {
    for (const char* channel : {"sucai", "common"}) {
        SCOPED_TRACE(channel);
        Install(channel);
        // Starting the capture after Install keeps whatever the installation itself recorded out
        // of the lists compared below.
        Trace::StartCapture();
        int granted = 0;
        SdkController::creatVideoAD("pass_mfzs", [&] { ++granted; });
        SdkController::creatVideoAD("skin_mfzs", [&] { ++granted; });
        EXPECT_EQ(granted, 2) << "within the call";
        SdkController::creatAd("banner", 0);
        SdkController::creatAd("level_win", 1);
        SdkController::creatAd("exit_game", 0);
        SdkController::creatYsAD(true);
        SdkController::OpenYsAdWhenRead(true);
        EXPECT_FALSE(SdkController::isYsAdOpen);
        EXPECT_FALSE(SdkController::isOpenAdWhenRead);
        // Six seconds leave room for a late answer, so a count that is still 2 shows that neither
        // reward is granted a second time.
        Seconds(6);
        EXPECT_EQ(granted, 2);
        EXPECT_EQ(ChannelAsks(), Strings{});
        EXPECT_EQ(CustomEvents(), Strings{}) << "no \"ad_video_ready\"";
        // The facade's state is static and outlives Install, so it is cleared here before the next
        // channel name is tried.
        SdkController::ResetState();
    }
}

// Follows one video through each ending: the call grants nothing, records one custom event and one
// open request, and the reward runs later, for Earned alone.
TEST_F(SdkControllerTest, OrdinaryBuild_GrantsOnlyAWatchedVideo_Later) {
    struct Case {
        Services::AdEnding ending;
        int granted;
    };
    for (const Case c : {Case{Services::AdEnding::Earned, 1}, Case{Services::AdEnding::Skipped, 0},
                         Case{Services::AdEnding::Failed, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.ending));
        Services::ServicesConfig config = Config();
        // Config returns a copy, so changing the ending here affects this case and not the
        // settings of the next one.
        config.channel.placements["double_mfzs"].ending = c.ending;
        Install(config);
        Trace::StartCapture();
        int granted = 0;
        SdkController::creatVideoAD("double_mfzs", [&] { ++granted; });
        EXPECT_EQ(granted, 0) << "not before the channel SDK answers";
        const auto stats = Trace::Of("stat");
        ASSERT_EQ(stats.size(), 1u);
        EXPECT_EQ(stats[0]["name"], "ad_video_ready");
        EXPECT_EQ(stats[0]["params"].dump(), R"({"ad_pos":"double_mfzs"})");
        EXPECT_EQ(ChannelAsks(), Strings{"open double_mfzs"});
        Seconds(6);
        EXPECT_EQ(granted, c.granted);
        // An empty std::function throws when called, so the facade has to check it before
        // granting. The wait that follows lets the video reach its ending with no reward attached.
        SdkController::creatVideoAD("double_mfzs", {});  // a missing reward is tolerated
        Seconds(6);
    }
}

// isAd short-circuits reward videos only: the reward comes within the call, with no statistics
// event, while creatAd still goes through to the channel.
TEST_F(SdkControllerTest, AdsOff_GrantsAtOnce_WhileBannersAndGatedPlacementsStillFollowTheChannel) {
    Install();
    SdkController::isAd = false;
    int granted = 0;
    SdkController::creatVideoAD("pass_mfzs", [&] { ++granted; });
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(CustomEvents(), Strings{});
    // "level_win" opens at levels 1, 3, 5 ... in the shipped settings; the banner at any level.
    for (int level : {0, 1, 2, 3}) SdkController::creatAd("level_win", level);
    for (int level : {-5, 0, 99}) SdkController::creatAd("banner", level);
    // Of levels 0 to 3, only 1 and 3 open level_win, which gives two lines; the three banner calls
    // give the other three. The list has no pass_mfzs line, so the video was never requested.
    EXPECT_EQ(ChannelAsks(), (Strings{"open level_win", "open level_win", "open banner",
                                      "open banner", "open banner"}));
}

TEST_F(SdkControllerTest, GatedPlacementOpensOnlyWhenTheChannelSaysSoForThatLevel) {
    Services::ServicesConfig config = Config();
    // The first number is the first level that opens and the second is the step: 2, then 2 + 3 =
    // 5, then 5 + 3 = 8.
    config.channel.placements["level_win"].gate = {2, 3};  // levels 2, 5, 8
    Install(config);
    Strings opened;
    for (int level = 0; level < 9; ++level) {
        // A fresh capture per level makes a non-empty list mean that this very level opened the
        // placement.
        Trace::StartCapture();
        SdkController::creatAd("level_win", level);
        if (!ChannelAsks().empty()) opened.push_back(std::to_string(level));
    }
    EXPECT_EQ(opened, (Strings{"2", "5", "8"}));
}

// Both switches compare the requested state with their flag and do nothing when they match, so
// repeated calls cost one request. The expected lists also fix the order: the banner is handled
// before load_msg in both directions.
TEST_F(SdkControllerTest, NativeSwitches_AskOnlyWhenTheirStateChanges) {
    Install();
    SdkController::creatYsAD(false);  // both flags start false: the banner is not reopened
    SdkController::OpenYsAdWhenRead(false);
    EXPECT_EQ(ChannelAsks(), Strings{});
    SdkController::creatYsAD(true);
    SdkController::creatYsAD(true);
    EXPECT_EQ(ChannelAsks(), (Strings{"close banner", "openNative load_msg"}));
    Trace::StartCapture();
    SdkController::creatYsAD(false);
    SdkController::creatYsAD(false);
    EXPECT_EQ(ChannelAsks(), (Strings{"open banner", "close load_msg"}));
    Trace::StartCapture();
    SdkController::OpenYsAdWhenRead(true);
    SdkController::OpenYsAdWhenRead(true);
    SdkController::OpenYsAdWhenRead(false);
    EXPECT_EQ(ChannelAsks(), (Strings{"openNativeWhenReady mini_video", "close mini_video"}));
}

class Receiver : public Engine::Component {
public:
    int rewards = 0;
    void Grant() { ++rewards; }
};

// The reward is tied to a component instead of a bare callback. One receiver is destroyed before
// its video ends and the other is kept, so the two outcomes can be compared.
TEST_F(SdkControllerTest, RewardHeldForAReceiver_IsDroppedWhenTheReceiverIsGone) {
    Install();
    auto* kept = Engine::GameObject::Create("kept")->AddComponent<Receiver>();
    auto* gone = Engine::GameObject::Create("gone")->AddComponent<Receiver>();
    // Being static, the counter can be used by the captureless lambda and stays valid whenever
    // that lambda might run. It also keeps its value between repeated runs of the test, hence the
    // reset on the next line.
    static int grantedToGone = 0;
    grantedToGone = 0;
    // The screen goes away while its video plays; the video still ends as earned.
    SdkController::creatVideoAD("pass_mfzs", gone, [](Receiver& r) {
        ++grantedToGone;
        r.Grant();
    });
    // The object is destroyed within this call, while the video still has its ending ahead of it
    // in the following six seconds.
    Engine::Object::DestroyImmediate(gone->gameObject());
    Seconds(6);
    EXPECT_EQ(grantedToGone, 0);
    SdkController::creatVideoAD("pass_mfzs", kept, &Receiver::Grant);
    Seconds(6);
    EXPECT_EQ(kept->rewards, 1);
    const auto results = Engine::Trace::Of("channel");
    int earned = 0;
    // Requests and results share the "channel" records. The contains check comes first so that a
    // request, which has no result, is never indexed for one; a result of 0 counts as earned.
    for (const auto& r : results) earned += r.contains("result") && r["result"] == 0 ? 1 : 0;
    // Two earned endings prove that the first reward was withheld because its receiver was gone,
    // not because its video failed.
    EXPECT_EQ(earned, 2) << "both videos were watched to the end";
}

TEST_F(SdkControllerTest, PagesAndTheDebugDialogGoToTheirChannelModules) {
    Install();
    SdkController::openMoreGame();
    SdkController::PrivacyPolicy();
    SdkController::UserAgreementBy();
    SdkController::OnClickOpenDaemonScreenDebugDialog();
    EXPECT_EQ(ChannelAsks(), (Strings{"moreGames", "privacy", "userAgreement", "bridge"}));
}

// No Install call here, so the facade has no services behind it. Each call must return quietly,
// and a video that cannot open must not be mistaken for an earned one.
TEST_F(SdkControllerTest, WithoutAChannelSdkNothingOpensAndNothingIsGranted) {
    int granted = 0;
    SdkController::creatVideoAD("pass_mfzs", [&] { ++granted; });
    SdkController::creatAd("banner", 0);
    SdkController::creatYsAD(true);
    EXPECT_FALSE(SdkController::adReady("pass_mfzs"));
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(ChannelAsks(), Strings{});
}

}  // namespace
}  // namespace SdkTesting
