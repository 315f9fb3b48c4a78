// The channel glue in the game scene: the back key and its exit panel, tips, the tester's and
// the oppo builds' buttons, the channel predicates and contact lines, the app settings saved as
// the app leaves, and the offers that follow their video's readiness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/sdk/ADAndEvendCtrl.h"
#include "game/sdk/SDKUseUI.h"
#include "game/sdk/SdkController.h"
#include "game/sdk/SdkSettings.h"
#include "game/sdk/adReadyvis.h"
#include "tests/game/sdk/SdkFixture.h"

namespace SdkTesting {
namespace {

using Strings = std::vector<std::string>;
using Engine::GameObject;
using Engine::Trace;

// Runs the channel glue inside the loaded game scene and compares what it shows with what it asks
// of the channel. OpenGame installs services for a chosen channel, loads scene 1 and restarts the
// trace, so the asks checked later are those of the test's own actions. Back and TapOn feed real
// input and run the frames it needs, while Find and Shown look at the result below the SDKUseUI
// root.
class SDKUseUITest : public SdkFixture {
protected:
    /// Loads the game scene with stand-ins of `config` and runs its first frame.
    void OpenGame(const Services::ServicesConfig& config) {
        // The services have to be in place before the scene loads, because its objects ask the
        // channel for advertisements as they start.
        Install(config);
        std::string error;
        ASSERT_TRUE(Engine::SceneManager::ReadBuildList(error)) << error;
        ASSERT_TRUE(Engine::SceneManager::LoadSceneNow(1, error)) << error;
        Frames(1);
        ASSERT_NE(SDKUseUI::Instance, nullptr);
        // Drops the asks made at start-up, such as the menu's mini video and the first banner.
        Trace::StartCapture();
    }
    void OpenGame(const std::string& channel = "local") { OpenGame(Config(channel)); }
    static GameObject* Find(const std::string& path) {
        return GameObject::Find("SDKUseUI/" + path);
    }
    static bool Shown(const std::string& path) {
        GameObject* go = Find(path);
        // False for a path that finds nothing as well as for a hidden object, and also when just a
        // parent is hidden.
        return go && go->activeInHierarchy();
    }
    static void Back() {
        Engine::Input::PushKeyTap(Engine::KeyCode::Escape);
        Frames(1);
    }
    /// A press and release at the centre of a UI object, as a finger would.
    static void TapOn(const std::string& path) {
        ASSERT_TRUE(Shown(path)) << path;
        Engine::Vector2 c[4];
        // Corners 0 and 2 lie opposite each other, so their average is the centre: (100, 40) and
        // (300, 100) give (200, 70).
        Find(path)->GetComponent<Engine::RectTransform>()->GetScreenCorners(c);
        const Engine::Vector2 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        Engine::Input::PushPointerDown(mid);
        Frames(1);
        Engine::Input::PushPointerUp(mid);
        Frames(1);
    }
};

TEST_F(SDKUseUITest, BackKeyTwice_ShowsTheExitPanelOnce_AndAsksForLoadMsgOnce) {
    OpenGame();
    EXPECT_FALSE(Shown("ExitPanel"));
    Back();
    // The second press finds the panel open. It asks for the interstitial again, but neither
    // closes the banner nor requests "load_msg" a second time.
    Back();
    EXPECT_TRUE(Shown("ExitPanel"));
    // The menu's mini video, asked for when the menu started, closes for the panel.
    EXPECT_EQ(ChannelAsks(), (Strings{"open exit_game", "close mini_video", "close banner",
                                      "openNative load_msg", "open exit_game"}));
    // The native advertisement is laid out in LoadMsgIMG, over the panel's slot.
    const auto shown = services->channel().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].placement, "load_msg");
    Engine::Vector2 c[4];
    Find("LoadMsgIMG")->GetComponent<Engine::RectTransform>()->GetScreenCorners(c);
    EXPECT_FLOAT_EQ(shown[0].rect.x, c[0].x);
    // The width is the right edge minus the left, so both place and size must follow the slot's
    // corners on screen.
    EXPECT_FLOAT_EQ(shown[0].rect.width, c[2].x - c[0].x);
    EXPECT_GT(shown[0].rect.height, 0);

    Seconds(4);  // the "exit_game" interstitial ends
    Trace::StartCapture();
    TapOn("ExitPanel/Card/StayButton");
    EXPECT_FALSE(Shown("ExitPanel"));
    // Staying undoes what opening the panel did: the banner returns and the native advertisement
    // goes.
    EXPECT_EQ(ChannelAsks(), (Strings{"open banner", "close load_msg"}));
    Back();
    Seconds(4);
    // Opening the panel again made asks of its own; restarting the capture leaves the quit
    // button's single ask.
    Trace::StartCapture();
    TapOn("ExitPanel/Card/QuitButton");
    EXPECT_EQ(ChannelAsks(), Strings{"quit"});
}

TEST_F(SDKUseUITest, AChannelWithItsOwnExitDialog_GetsTheBackKey) {
    Services::ServicesConfig config = Config();
    // This channel brings its own dialog, so the glue hands the key over and opens neither its
    // panel nor an advertisement.
    config.channel.ownExitDialog = true;
    OpenGame(config);
    Back();
    EXPECT_FALSE(Shown("ExitPanel"));
    EXPECT_EQ(ChannelAsks(), Strings{"exitDialog"});
}

TEST_F(SDKUseUITest, ATipShowsItsTextForOneSecond) {
    OpenGame();
    SDKUseUI::Instance->creatShowTips("钻石不足！！");
    GameObject* root = SDKUseUI::Instance->gameObject();
    GameObject* tip = nullptr;
    for (size_t i = 0; i < root->transform()->childCount(); ++i) {
        GameObject* child = root->transform()->GetChild(i)->gameObject();
        // The template is a child whose name also starts with "Tip", but it is inactive; the
        // active child is the copy made for this call.
        if (child->activeSelf() && child->name.rfind("Tip", 0) == 0) tip = child;
    }
    ASSERT_NE(tip, nullptr);
    // A Ref turns false once its object is destroyed, whereas the raw pointer would be left
    // dangling.
    Engine::Ref<GameObject> ref(tip);
    EXPECT_EQ(tip->transform()->GetChild(0)->gameObject()->GetComponent<Engine::Text>()->text,
              "钻石不足！！");
    // The two waits, 0.9 and then 0.2 seconds, bracket the end of the tip's one second.
    Seconds(0.9);
    EXPECT_TRUE(ref);
    Seconds(0.2);
    EXPECT_FALSE(ref) << "gone a second later";
    EXPECT_FALSE(Shown("Tip")) << "the template stays hidden";
}

TEST_F(SDKUseUITest, ChannelPredicatesFollowTheBuild_AndTheDebugButtonShowsInTestBuildsOnly) {
    // Guards the index 1 taken on the next line; the test stops here if the settings list another
    // number of ids.
    ASSERT_EQ(SdkSettings::Get().testProjectIds.size(), 3u);
    const std::string testId = SdkSettings::Get().testProjectIds[1];
    struct Case {
        const char* channel;
        std::string projectId;
        bool editor;
        bool sucai, common, oppo, vivo, ov, test;
    };
    // The editor row counts as oppo and as a test build although its channel is "local". A test
    // build can also come from the "sucai" channel or from a listed project id, as in the last
    // row.
    const Case cases[] = {
        {"local", "upfloat-local", false, false, false, false, false, false, false},
        {"sucai", "upfloat-local", false, true, false, false, false, false, true},
        {"common", "upfloat-local", false, false, true, false, false, false, false},
        {"oppo", "upfloat-local", false, false, false, true, false, true, false},
        {"vivo", "upfloat-local", false, false, false, false, true, true, false},
        {"local", "upfloat-local", true, false, false, true, false, true, true},
        {"vivo", testId, false, false, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " " + c.projectId + (c.editor ? " editor" : ""));
        // Each row gets a world of its own. The framework has already called SetUp before the
        // first row and calls TearDown again after the last, so both have to bear running twice in
        // a row.
        SetUp();
        Services::ServicesConfig config = Config(c.channel);
        config.channel.projectId = c.projectId;
        config.editor = c.editor;
        OpenGame(config);
        EXPECT_EQ(SDKUseUI::IsChannel(), c.sucai);
        EXPECT_EQ(SDKUseUI::IsCommon(), c.common);
        EXPECT_EQ(SDKUseUI::ischannelType(channelType::oppo), c.oppo);
        EXPECT_EQ(SDKUseUI::ischannelType(channelType::vivo), c.vivo);
        // The ov type covers oppo and vivo together, so it holds whenever one of those two does.
        EXPECT_EQ(SDKUseUI::ischannelType(channelType::ov), c.ov);
        EXPECT_FALSE(SDKUseUI::ischannelType(channelType::none));
        EXPECT_EQ(SDKUseUI::IsTest(), c.test);
        EXPECT_EQ(Shown("DebugButton"), c.test);
        // The "more games" button belongs to oppo builds; the contact line to oppo and vivo ones.
        SDKUseUI::Instance->ShowMoreBtn(true);
        // Asking to show the button is not enough; outside oppo builds the request has no visible
        // effect.
        EXPECT_EQ(Shown("MoreButton"), c.oppo);
        SDKUseUI::Instance->ShowMoreBtn(false);
        EXPECT_FALSE(Shown("MoreButton"));
        SDKUseUI::Instance->SetexitPanelEnable(true);
        EXPECT_EQ(Shown("ExitPanel/Card/Contact"), c.ov);
        if (c.ov) {
            const std::string line =
                Find("ExitPanel/Card/Contact")->GetComponent<Engine::Text>()->text;
            EXPECT_EQ(line,
                      c.vivo ? SdkSettings::Get().contactVivo : SdkSettings::Get().contactOther);
            EXPECT_FALSE(line.empty());
        }
        if (c.test) {
            // The exit panel's dim covers the button: a tap on it there reaches nothing.
            TapOn("DebugButton");
            EXPECT_FALSE(Shown("DebugPanel"));
            EXPECT_TRUE(Shown("ExitPanel"));
            // Once the panel is gone, the same tap at the same place reaches the button.
            SDKUseUI::Instance->SetexitPanelEnable(false);
            TapOn("DebugButton");
            EXPECT_TRUE(Shown("DebugPanel"));
            // Keeps the asks made by opening the game and the exit panel out of the check on the
            // bridge button.
            Trace::StartCapture();
            TapOn("DebugPanel/Window/ScreenDebugButton");
            EXPECT_EQ(ChannelAsks(), Strings{"bridge"});
            TapOn("DebugPanel/Window/CloseBtn");
            EXPECT_FALSE(Shown("DebugPanel"));
        }
        TearDown();
    }
}

TEST_F(SDKUseUITest, KeptAcrossSceneLoads_TheReloadedSceneCopyGivesWay) {
    OpenGame();
    SDKUseUI* first = SDKUseUI::Instance;
    // The load needs frames to complete. The new scene brings its own copy of the glue, which must
    // end itself and leave Instance on the first one.
    Engine::SceneManager::LoadScene(1);
    Frames(2);
    EXPECT_EQ(SDKUseUI::Instance, first);
    int copies = 0;
    // Comparing Instance alone would miss a second copy living on beside it, so the roots are
    // counted too.
    for (GameObject* go : Engine::World::RootObjects())
        copies += go->GetComponent<SDKUseUI>() ? 1 : 0;
    EXPECT_EQ(copies, 1);
}

TEST_F(SDKUseUITest, TheAppSettingsAreSavedWhenTheAppLosesFocusAndWhenItQuits) {
    OpenGame();
    // Counts over all saves since the capture began, so the expected numbers add up: 1 on losing
    // focus, still 1 on return, 2 after quitting.
    auto savedAppData = [] {
        int n = 0;
        for (const auto& r : Trace::Of("save"))
            for (const auto& k : r["keys"]) n += k == "AppData" ? 1 : 0;
        return n;
    };
    Engine::Application::ReportFocus(false);
    EXPECT_EQ(savedAppData(), 1);
    Engine::Application::ReportFocus(true);
    EXPECT_EQ(savedAppData(), 1) << "coming back saves nothing";
    Engine::Application::ReportQuit();
    EXPECT_EQ(savedAppData(), 2);
}

TEST_F(SDKUseUITest, OfferObjectsShowOnlyWhileTheirVideoIsReady) {
    for (const btnType t :
         {btnType::None, btnType::跳关, btnType::转盘奖励, btnType::角色进度, btnType::商店界面,
          btnType::获得皮肤, btnType::获得钻石, static_cast<btnType>(9)}) {
        static const char* const expected[] = {"dj_mfzs",   "pass_mfzs", "double_mfzs", "buff_mfzs",
                                               "shop_mfzs", "skin_mfzs", "box_mfzs",    "dj_mfzs"};
        // Value 9 is outside the enum and maps to the last entry, which expects the same placement
        // as None.
        const int i = static_cast<int>(t) == 9 ? 7 : static_cast<int>(t);
        EXPECT_STREQ(PlacementOf(t), expected[i]);
    }
    Services::ServicesConfig config = Config();
    // Makes one placement unready while "double_mfzs" keeps its default, so the two offer types
    // below differ in readiness alone.
    config.channel.placements["pass_mfzs"].ready = false;
    Install(config);
    GameObject* offer = GameObject::Create("Offer");
    GameObject* button = GameObject::Create("Button");
    auto* vis = offer->AddComponent<adReadyvis>();
    // The offer is switched off while its fields are set, because the component looks at readiness
    // when it is enabled. Changing btntype on an active offer is not what this test covers, hence
    // the same off and on around the second type.
    offer->SetActive(false);
    vis->_objVis = {button};
    vis->btntype = btnType::转盘奖励;
    offer->SetActive(true);
    EXPECT_TRUE(button->activeSelf());
    offer->SetActive(false);
    vis->btntype = btnType::跳关;  // never ready in this build
    offer->SetActive(true);
    EXPECT_FALSE(button->activeSelf());
}

}  // namespace
}  // namespace SdkTesting
