// A headless boot through the boot scene: when the game scene comes up, what reaches the outside
// SDKs and in which order, and which experiment variants the run ends up with.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/haptics/Haptics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/DontDestroyOnLoad.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/SaveLoad.h"
#include "services/local/LocalServices.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::SceneManager;
using Engine::Trace;

class BootTest : public Engine::Testing::TestWorld {
protected:
    void TearDown() override {
        services.reset();
        // Overrides belong to the class and not to an instance, so without this they would carry
        // over into the next test.
        GlobalGameManager::SetVariantOverrides({});
        TestWorld::TearDown();
    }

    /// Installs the stand-ins (ready after `readySeconds`, never when negative) and loads the
    /// boot scene as upfloat does.
    void Boot(double readySeconds, std::map<std::string, int> remote = {},
              std::function<void()> bootScene = {}) {
        Services::ServicesConfig config;
        // A negative time means never ready: -1 gives ready = false with a delay of 0, while 0.8
        // gives ready = true after 0.8 seconds.
        config.publishing.ready = readySeconds >= 0;
        config.publishing.readyAfterSeconds = readySeconds < 0 ? 0 : readySeconds;
        config.publishing.remote = std::move(remote);
        services = std::make_unique<Services::LocalServices>(config, "");
        std::string error;
        ASSERT_TRUE(SceneManager::ReadBuildList(error)) << error;
        // A test's own boot scene has to be registered before the load on the next line, which
        // builds the scene. An empty function leaves the usual boot scene in place.
        if (bootScene) SceneManager::RegisterCodeScene("boot", bootScene);
        ASSERT_TRUE(SceneManager::LoadSceneNow(0, error)) << error;
    }

    /// The boot's effects on the outside world, one short line each.
    static std::vector<std::string> Story() {
        std::vector<std::string> out;
        // Records of other kinds are left out, sounds for example, and so are log lines that do
        // not begin with "crxe". The exact comparisons in the tests therefore break only when one
        // of the listed effects is added, lost or moved.
        for (const auto& r : Trace::Captured()) {
            const std::string kind = r["kind"];
            if (kind == "scene")
                out.push_back("scene " + std::to_string(r["index"].get<int>()));
            else if (kind == "stat")
                out.push_back("stat " + r.value("name", r.value("api", "")));
            else if (kind == "mediation" && r.contains("op"))
                out.push_back(r["op"].get<std::string>());
            else if (kind == "publishing")
                out.push_back("publishing " + r.value("op", r.value("event", "")));
            else if (kind == "log" && r["text"].get<std::string>().rfind("crxe", 0) == 0)
                out.push_back(r["text"]);
            else if (kind == "haptic" && r.contains("enabled"))
                out.push_back(r["enabled"] ? "haptics on" : "haptics off");
        }
        return out;
    }

    std::unique_ptr<Services::LocalServices> services;
};

// The SDK is ready at 0.2 seconds, ahead of the timed load, so the ready entries come before
// "scene 1". The run goes on past the time of that load, and the exact list shows that the game
// scene is not loaded a second time.
TEST_F(BootTest, ReadyBeforeTheTimedCallLoadsTheGameFromTheReadyHandler) {
    Boot(0.2, {{"BonusPiggy", 1}, {"MergeAndSound", 1}});
    Seconds(1.0);
    const std::vector<std::string> expected = {"scene 0",
                                               "publishing initialise",
                                               "publishing loaded",
                                               "publishing ready",
                                               "loadBanner",
                                               "loadInterstitial",
                                               "crxev20MergeRoom",
                                               "haptics off",
                                               "stat app_loading_show",
                                               "stat app_home_show",
                                               "scene 1"};
    EXPECT_EQ(Story(), expected);
    ASSERT_NE(GlobalGameManager::I, nullptr);
    EXPECT_EQ(GlobalGameManager::I->currentV11AB, V11AB::V11BonusLevelsWithRV);
    EXPECT_EQ(GlobalGameManager::I->currentV20AB, V20AB::v20MergeRoom);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
}

TEST_F(BootTest, TheGameSceneStartsTheMusicAfterItsFadeIn) {
    Boot(0.2);
    Seconds(1.5);
    // Minus one stands for "not seen yet". The fatal checks below keep it out of the subtraction.
    double sceneUp = -1, music = -1;
    for (const auto& r : Trace::Captured()) {
        if (r["kind"] == "scene" && r["index"] == 1) sceneUp = r["t"];
        // Only the first record with sound id 0 counts, so a later one cannot move the measured
        // start.
        if (r["kind"] == "sound" && r.contains("id") && r["id"] == 0 && music < 0) music = r["t"];
    }
    ASSERT_GE(sceneUp, 0);
    ASSERT_GE(music, 0) << "the music never started";
    EXPECT_NEAR(music - sceneUp, 0.5, 0.05);
}

// The same entries as in an early boot, but the timed load comes first: at 0.6 seconds the game
// scene is up with the control variant, and the ready handler at 0.8 then changes the variant
// without another "scene 1".
TEST_F(BootTest, ReadyAfterTheGameSceneIsUpChangesTheVariantsInPlace) {
    Boot(0.8, {{"MergeAndSound", 1}});
    Seconds(0.6);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    EXPECT_EQ(GlobalGameManager::I->currentV20AB, V20AB::v20Control);
    Seconds(0.6);
    const std::vector<std::string> expected = {"scene 0",
                                               "publishing initialise",
                                               "publishing loaded",
                                               "stat app_loading_show",
                                               "stat app_home_show",
                                               "scene 1",
                                               "publishing ready",
                                               "loadBanner",
                                               "loadInterstitial",
                                               "crxev20MergeRoom",
                                               "haptics off"};
    EXPECT_EQ(Story(), expected);
    EXPECT_EQ(GlobalGameManager::I->currentV20AB, V20AB::v20MergeRoom);
}

TEST_F(BootTest, WithoutThePublishingSdkTheBootSceneValuesStayForTheRun) {
    GlobalGameManager::SetVariantOverrides({{"V13", 3}, {"V11", 1}, {"V19", 2}, {"V20", 1}});
    Boot(-1);
    // Still in the boot scene at 0.3 seconds and in the game scene by 0.6 in the test above: the
    // timed load falls between the two.
    Seconds(0.3);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
    Seconds(2.0);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    const std::vector<std::string> expected = {"scene 0",
                                               "publishing initialise",
                                               "publishing loaded",
                                               "stat app_loading_show",
                                               "stat app_home_show",
                                               "scene 1"};
    // With no ready event there are no advert loads, no variant log and no haptics entry, and the
    // timed load alone brings up the game scene.
    EXPECT_EQ(Story(), expected);
    const GlobalGameManager& g = *GlobalGameManager::I;
    EXPECT_EQ(g.currentV13AB, V13AB::V13SelectNotDrag);
    EXPECT_EQ(g.currentV11AB, V11AB::V11BonusLevelsWithRV);
    EXPECT_EQ(g.currentV19AB, V19AB::v19NoMidLevelInter10);
    EXPECT_EQ(g.currentV20AB, V20AB::v20MergeRoom);
}

// Each override differs from the value expected after the remote configuration, except V13. V11 is
// set to 1 and V19 to 3, and both end at control although the remote side names neither; V20 goes
// from 1 to the served 7.
TEST_F(BootTest, RemoteConfigurationOverridesAllButTheBalloonInputVariant) {
    GlobalGameManager::SetVariantOverrides({{"V13", 4}, {"V11", 1}, {"V19", 3}, {"V20", 1}});
    Boot(0.1, {{"MergeAndSound", 7}});
    Seconds(1.0);
    const GlobalGameManager& g = *GlobalGameManager::I;
    EXPECT_EQ(g.currentV13AB, V13AB::V13PopAllBalloons);
    EXPECT_EQ(g.currentV11AB, V11AB::V11Control);  // "BonusPiggy" not served: its default
    EXPECT_EQ(g.currentV19AB, V19AB::v19Control);
    // A value without a name is kept as it comes and logged by its number.
    EXPECT_EQ(static_cast<int>(g.currentV20AB), 7);
    const auto story = Story();
    EXPECT_NE(std::find(story.begin(), story.end(), "crxe7"), story.end());
}

// The game scene brings its own copies of the singleton and the save object. The pointer kept from
// before the change shows that the first one survives, and the counts show that the copies are
// gone.
TEST_F(BootTest, TheBootSingletonOutlivesTheBootSceneAndItsGameSceneCopyRemovesItself) {
    Engine::Screen::targetFrameRate = 30;  // anything but the boot's own rate
    Boot(0.1);
    EXPECT_EQ(Engine::Screen::targetFrameRate, 60);
    GlobalGameManager* first = GlobalGameManager::I;
    Seconds(1.0);
    EXPECT_EQ(GlobalGameManager::I, first);
    int singletons = 0, saves = 0;
    // Each comparison adds 0 or 1, so the sums are the numbers of objects carrying the component.
    for (Engine::GameObject* o : Engine::World::SceneObjects()) {
        singletons += o->GetComponent<GlobalGameManager>() != nullptr;
        saves += o->GetComponent<SaveLoad>() != nullptr;
    }
    EXPECT_EQ(singletons, 1);
    EXPECT_EQ(saves, 1);
}

// Boot would load scene 0, so this test sets up the services itself and loads scene 1 directly.
// The ready handler must still apply the variant but must not load the game scene again.
TEST_F(BootTest, TheGameSceneStartedAloneBootsItsOwnCopyWithoutLoadingAgain) {
    Services::ServicesConfig config;
    config.publishing.readyAfterSeconds = 0.1;
    config.publishing.remote = {{"MergeAndSound", 1}};
    services = std::make_unique<Services::LocalServices>(config, "");
    std::string error;
    ASSERT_TRUE(SceneManager::ReadBuildList(error)) << error;
    ASSERT_TRUE(SceneManager::LoadSceneNow(1, error)) << error;
    Seconds(1.0);
    ASSERT_NE(GlobalGameManager::I, nullptr);
    EXPECT_EQ(GlobalGameManager::I->currentV20AB, V20AB::v20MergeRoom);
    const auto story = Story();
    EXPECT_EQ(std::count(story.begin(), story.end(), "scene 1"), 1);
    EXPECT_EQ(std::count(story.begin(), story.end(), "stat app_loading_show"), 0);
}

/// The merge-tower record as stored now.
std::string StoredMergeRecord() {
    return Engine::PlayerPrefs::GetString("MergeContentv1");
}

/// The publishing SDK ready before and after the game scene is up.
class BootReadyTime : public BootTest, public ::testing::WithParamInterface<double> {};

TEST_P(BootReadyTime, TheSoundVariantOnAFreshInstallTurnsTheSwitchOnAndTheNextSaveKeepsIt) {
    {
        Boot(GetParam(), {{"MergeAndSound", 2}});
        Seconds(1.2);
        ASSERT_NE(SaveLoad::I, nullptr);
        EXPECT_TRUE(SaveLoad::I->mergeTowerSave.isSoundOn);
        EXPECT_FALSE(SaveLoad::I->mergeTowerSave.isHapticOn);
        // The switch is written by the next save: the shop's, when the game scene starts, if the
        // SDK was ready by then, else the one after.
        const bool readyBeforeTheGameScene = GetParam() < 0.5;
        // With 0.2 the stored record already holds the switch as true. With 0.8 it was written
        // before the handler ran, so it still holds false although the value in memory is true.
        EXPECT_NE(StoredMergeRecord().find(readyBeforeTheGameScene ? "\"isSoundOn\":true"
                                                                   : "\"isSoundOn\":false"),
                  std::string::npos);
        // An explicit save must carry the switch from memory into the record in both cases.
        SaveLoad::I->SaveToJson();
        EXPECT_NE(StoredMergeRecord().find("\"isSoundOn\":true"), std::string::npos);
        const auto story = Story();
        // The sound variant must leave haptics alone, both in the trace and in the engine's own
        // state.
        EXPECT_EQ(std::count(story.begin(), story.end(), "haptics on"), 0);
        EXPECT_FALSE(Engine::Haptics::enabled());
    }
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterTheGameScene, BootReadyTime, ::testing::Values(0.2, 0.8));

/// The boot scene's two kept-alive objects, the save component first or second.
class BootSceneOrder : public BootTest, public ::testing::WithParamInterface<bool> {};

// The order in which the two objects are created decides which component exists first. Both orders
// must end with the sound switch on, so the ready handler may not depend on it.
TEST_P(BootSceneOrder, TheReadyHandlerFindsTheRecordsEitherWay) {
    const bool saveFirst = GetParam();
    // The flag is copied into the scene function, which therefore does not lean on this test's
    // local variable.
    Boot(0.05, {{"MergeAndSound", 2}}, [saveFirst] {
        auto save = [] {
            Engine::GameObject* o = Engine::GameObject::Create("SaveLoad");
            o->AddComponent<DontDestroyOnLoad>();
            o->AddComponent<SaveLoad>();
        };
        if (saveFirst) save();
        Engine::GameObject* g = Engine::GameObject::Create("GlobalGameManager");
        g->AddComponent<DontDestroyOnLoad>();
        g->AddComponent<GlobalGameManager>();
        if (!saveFirst) save();
    });
    // At 0.3 seconds the timed load has not happened yet, so reaching scene 1 here is the work of
    // the ready handler.
    Seconds(0.3);
    ASSERT_NE(SaveLoad::I, nullptr);
    EXPECT_TRUE(SaveLoad::I->mergeTowerSave.isSoundOn);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(SaveFirstOrSecond, BootSceneOrder, ::testing::Bool());

TEST_F(BootTest, TheHapticVariantTurnsHapticsBackOnAndKeepsThePlayersSoundChoice) {
    Boot(0.2, {{"MergeAndSound", 3}});
    ASSERT_NE(SaveLoad::I, nullptr);
    // The choice is made after the boot scene is up and before the SDK is ready at 0.2 seconds, so
    // the handler finds it already set and must not overwrite it.
    SaveLoad::I->mergeTowerSave.isSoundOn = false;
    Seconds(1.0);
    EXPECT_TRUE(SaveLoad::I->mergeTowerSave.isHapticOn);
    EXPECT_FALSE(SaveLoad::I->mergeTowerSave.isSoundOn);
    EXPECT_TRUE(Engine::Haptics::enabled());
    const auto story = Story();
    const auto off = std::find(story.begin(), story.end(), "haptics off");
    ASSERT_NE(off, story.end());
    // The position after "haptics off" is checked before it is read. The two entries must be
    // neighbours: haptics are first switched off and then on again by the variant.
    ASSERT_NE(off + 1, story.end());
    EXPECT_EQ(*(off + 1), "haptics on");
}

// The save object is removed before the SDK becomes ready, so the sound variant has no record to
// write its switch to. The run must log a message that names SaveLoad and still reach the game
// scene.
TEST_F(BootTest, ABootSceneWithoutItsSaveObjectReportsTheVariantItCannotApply) {
    Boot(0.2, {{"MergeAndSound", 2}});
    ASSERT_NE(SaveLoad::I, nullptr);
    Engine::Object::DestroyImmediate(SaveLoad::I->gameObject());
    Seconds(1.0);
    bool reported = false;
    for (const auto& r : Trace::Of("log"))
        reported |= r["text"].get<std::string>().find("SaveLoad") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
}

// The command line asks for V20=1 and the remote side serves 3. The logged "crxev20Haptic" and the
// haptics coming back on show that 3 was applied, and both come before the game scene.
TEST(BootProgram, UpfloatBootsFromTheBootSceneAndRemoteConfigurationWinsOverTheCommandLine) {
    const std::string dir = Engine::Testing::MakeTempDir("boot-run");
    std::string out;
    const int code = Engine::Testing::RunCommand(
        Engine::Testing::UpfloatBinary() + " --headless --seconds 1 --data-dir " + dir +
            " --variant V20=1 --remote MergeAndSound=3 --trace " + dir + "/trace.jsonl",
        out);
    ASSERT_EQ(code, 0) << out;
    std::ifstream in(dir + "/trace.jsonl");
    std::vector<std::string> story;
    // Each trace line is a JSON object of its own, so the file is parsed line by line and cut down
    // to scenes, variant logs and haptics switches.
    for (std::string line; std::getline(in, line);) {
        const auto r = nlohmann::json::parse(line);
        if (r["kind"] == "scene") story.push_back("scene " + std::to_string(r["index"].get<int>()));
        if (r["kind"] == "log" && r["text"].get<std::string>().rfind("crxe", 0) == 0)
            story.push_back(r["text"]);
        if (r["kind"] == "haptic" && r.contains("enabled"))
            story.push_back(r["enabled"] ? "haptics on" : "haptics off");
    }
    const std::vector<std::string> expected = {"scene 0", "crxev20Haptic", "haptics off",
                                               "haptics on", "scene 1"};
    EXPECT_EQ(story, expected);
}

// A case that parses is checked by its key and value, a refused one by a piece of its message. An
// unknown key and a missing equals sign must both list the known keys; a bad number must be quoted
// back.
TEST(BootVariantArgument, ParsesKeyAndIntegerAndNamesWhatIsWrong) {
    struct Case {
        const char* text;
        bool ok;
        const char* key;
        int value;
        const char* inMessage;
    };
    // A negative number is accepted as it stands. The number has to fill the whole text after the
    // equals sign, so "3x" is refused rather than read as 3, and an empty value is quoted as ''.
    const Case cases[] = {
        {"V13=3", true, "V13", 3, ""},       {"V20=-1", true, "V20", -1, ""},
        {"V12=1", false, "", 0, "V11, V13"}, {"V13", false, "", 0, "V11, V13"},
        {"V13=x", false, "", 0, "'x'"},      {"V13=", false, "", 0, "''"},
        {"V13=3x", false, "", 0, "'3x'"},
    };
    for (const Case& c : cases) {
        std::pair<std::string, int> out;
        std::string error;
        EXPECT_EQ(GlobalGameManager::ParseVariant(c.text, out, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out.first, c.key) << c.text;
            EXPECT_EQ(out.second, c.value) << c.text;
        } else {
            EXPECT_NE(error.find(c.inMessage), std::string::npos) << c.text << ": " << error;
        }
    }
}

}  // namespace
