#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "services/common/Services.h"
#include "services/local/LocalServices.h"
#include "tests/support/TestWorld.h"

namespace Services {
namespace {

using Engine::Testing::TestWorld;

class LocalServicesTest : public TestWorld {};

/// One settings record makes three stand-ins; the switches that concern all of them reach all
/// of them.
TEST_F(LocalServicesTest, NoAdsAndEditorReachEveryStandIn) {
    for (bool noAds : {false, true}) {
        SCOPED_TRACE(noAds ? "no ads" : "ads");
        // The fixture has already run SetUp once for the test, so each row sets up and tears down
        // again on top of that; both must bear repeated calls.
        SetUp();
        ServicesConfig config;
        config.noAds = noAds;
        config.editor = noAds;  // both switches in one table row
        config.mediation.loadSeconds = 0.5;
        config.publishing.readyAfterSeconds = 0;
        ChannelPlacement rewarded;
        rewarded.kind = ChannelAdKind::Rewarded;
        config.channel.placements["dj_mfzs"] = rewarded;
        auto services = std::make_unique<LocalServices>(config, std::string());
        Publishing().Initialise();
        // One second outlasts the 0.5 s mediation load, so a missing rewarded video can only come
        // from the switch.
        Seconds(1);
        EXPECT_EQ(IsEditor(), noAds);
        EXPECT_EQ(Channel().Ads().IsReady("dj_mfzs"), !noAds);
        EXPECT_EQ(services->mediation().IsRewardedAvailable(), !noAds);
        EXPECT_EQ(Publishing().MayShowInterstitialNow(), !noAds);
        EXPECT_EQ(Publishing().RemoteInt("BonusPiggy", 4), 4)
            << "no advertisement still serves the configuration";
        services.reset();
        EXPECT_FALSE(IsInstalled());
        TearDown();
    }
}

}  // namespace
}  // namespace Services
