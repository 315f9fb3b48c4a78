// What the game's statistics calls hand to the channel SDK's statistics module.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Trace.h"
#include "game/sdk/EventContrl.h"
#include "services/local/LocalServices.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::Trace;

// Checks which statistics records reach the channel's statistics module when the game reports an
// event, reading them back from the trace as "stat" records. SetUp installs local services with a
// default configuration, and they stand in for the channel SDK. Level events are filtered by their
// type, custom events pass with their parameters, and with the services gone both kinds vanish
// without a record.
class EventContrlTest : public Engine::Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        services = std::make_unique<Services::LocalServices>(Services::ServicesConfig{}, "");
    }
    void TearDown() override {
        services.reset();
        TestWorld::TearDown();
    }
    std::unique_ptr<Services::LocalServices> services;
};

TEST_F(EventContrlTest, LevelEventsReachTheModuleOnlyForTheThreeLowerCaseTypes) {
    struct Case {
        const char* type;
        const char* api;  ///< null: nothing is reported
        bool extra;
    };
    // Matching is exact: other capitals, the longer "finish", an empty type and a trailing space
    // report nothing. Note that "final" becomes levelFinish, while "finish" is unknown.
    const Case cases[] = {
        {"start", "levelStart", false}, {"fail", "levelFail", true}, {"final", "levelFinish", true},
        {"START", nullptr, false},      {"Final", nullptr, false},   {"finish", nullptr, false},
        {"", nullptr, false},           {"start ", nullptr, false},
    };
    for (const Case& c : cases) {
        // Drops the records of the previous case, so the size checks below count one event each.
        Trace::StartCapture();
        EventContrl::Event(std::string(c.type), std::string("12"));
        const auto stats = Trace::Of("stat");
        if (!c.api) {
            EXPECT_TRUE(stats.empty()) << '"' << c.type << '"';
            continue;
        }
        ASSERT_EQ(stats.size(), 1u) << c.type;
        EXPECT_EQ(stats[0]["api"], c.api);
        EXPECT_EQ(stats[0]["level"], "12");
        // Fail and final carry an extra value of "0" although the caller gives none; start has no
        // such field at all.
        if (c.extra)
            EXPECT_EQ(stats[0]["extra"], "0") << c.type;
        else
            EXPECT_FALSE(stats[0].contains("extra")) << c.type;
    }
}

TEST_F(EventContrlTest, CustomEventsCarryTheirParametersInTheCallersOrder) {
    EventContrl::Event("app_home_show");
    EventContrl::Event(
        "self_inGame",
        {{"level", "3"}, {"restart", "1"}, {"skip", "0"}, {"double", "0"}, {"pig", "2"}});
    const std::string placement = "pass_mfzs";
    EventContrl::Event("ad_video_ready", {{"ad_pos", placement}});
    const auto stats = Trace::Of("stat");
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[0]["api"], "custom");
    EXPECT_EQ(stats[0]["name"], "app_home_show");
    // An event sent without parameters has no "params" field, rather than an empty one.
    EXPECT_FALSE(stats[0].contains("params"));
    EXPECT_EQ(stats[1]["name"], "self_inGame");
    // Not in key order: the channel SDK gets the dictionary as the game wrote it.
    EXPECT_EQ(stats[1]["params"].dump(),
              R"({"level":"3","restart":"1","skip":"0","double":"0","pig":"2"})");
    EXPECT_EQ(stats[2]["params"].dump(), R"({"ad_pos":"pass_mfzs"})");
}

TEST_F(EventContrlTest, WithoutAChannelSdkEventsAreDroppedQuietly) {
    // Takes the SDK away in the middle of the test; TearDown's second reset then finds a null
    // pointer and does nothing.
    services.reset();
    EventContrl::Event("start", "1");
    EventContrl::Event("app_home_show");
    EXPECT_TRUE(Trace::Of("stat").empty());
}

}  // namespace
