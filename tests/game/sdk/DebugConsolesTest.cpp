// The testers' panels in the game scene, driven through their buttons, fields and drop-downs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/flow/GameManager.h"
#include "game/flow/GlobalGameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/sdk/DebugScript.h"
#include "game/sdk/DeveloperConsole.h"
#include "game/sdk/EventManager.h"
#include "game/sdk/SDKUseUI.h"
#include "game/sdk/SdkController.h"
#include "services/local/LocalServices.h"
#include "tests/support/TestWorld.h"

namespace {

using Engine::GameObject;

// Drives the testers' panels of the game scene with simulated taps and typed text, then checks the
// game state, the preferences and the trace they leave behind. A test calls Open to install local
// services and load scene 1; At then turns a short path into an object, and Click or TypeInto acts
// at its centre on the screen, so the input system has to find the control there. The helpers run
// frames themselves because a press, a release and a text entry each need one to be handled. Some
// of the settings are statics that outlive the scene, so TearDown puts them back for the next
// test.
class DebugConsolesTest : public Engine::Testing::TestWorld {
protected:
    void TearDown() override {
        TestWorld::TearDown();
        services.reset();
        // Resetting the world does not touch these statics. Without this, the ad switch or
        // background chosen in one test would be the starting state of the next, and the bus would
        // keep handlers that refer to that test's locals.
        SdkController::isAd = true;
        SdkController::nowwindowBgId = -1;
        EventManager::eventInstance().Clear();
    }
    // Callers pass true for editor: an editor build counts as a test build, and only there is the
    // debug button shown to be clicked. The ASSERTs leave Open alone, not the calling test.
    void Open(bool editor) {
        Services::ServicesConfig config;
        config.noAds = true;
        config.editor = editor;
        services = std::make_unique<Services::LocalServices>(config, "");
        std::string error;
        ASSERT_TRUE(Engine::SceneManager::ReadBuildList(error)) << error;
        ASSERT_TRUE(Engine::SceneManager::LoadSceneNow(1, error)) << error;
        Frames(2);
        ASSERT_NE(GameManager::I, nullptr);
    }
    /// An object of the testers' panels: the debug panel lives on the channel glue's canvas.
    static GameObject* At(const std::string& path) {
        // rfind with position 0 is a prefix test. "DebugButton" and "DebugPanel/Window/LevelOk"
        // are looked up under SDKUseUI, "DeveloperPanel/Window/CloseBtn" under DebugConsoles.
        // Hidden objects are found too, which lets tests ask a closed panel for its activeSelf.
        const bool glue = path.rfind("Debug", 0) == 0;
        GameObject* go = GameObject::FindByPath((glue ? "SDKUseUI/" : "DebugConsoles/") + path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    static Engine::Vector2 CentreOf(const GameObject* obj) {
        Engine::UiNode node;
        EXPECT_TRUE(Engine::Ui::ComputeNode(obj, node));
        // The rect is in the node's own space, so its centre has to go through toScreen before it
        // can serve as a pointer position.
        return node.toScreen.Apply(node.rect.center());
    }
    static void Click(GameObject* obj) {
        ASSERT_NE(obj, nullptr);
        const Engine::Vector2 p = CentreOf(obj);
        Engine::Input::PushPointerDown(p);
        // Press and release fall in separate frames, as in a real tap, so the control sees first
        // one and then the other.
        Frames(1);
        Engine::Input::PushPointerUp(p);
        Frames(1);
    }
    static void Click(const std::string& path) { Click(At(path)); }
    static void TypeInto(const std::string& path, const std::string& text) {
        // The click gives the field the focus; pushed text names no target of its own.
        Click(path);
        Engine::Input::PushText(text);
        Frames(1);
    }
    static int counter() { return SaveLoad::I->playerProgress.currentLevel; }
    static int scenesLoaded(int index) {
        int n = 0;
        // Counts from the last StartCapture on, so a test that restarts the capture after opening
        // the game leaves out the opening load.
        for (const auto& r : Engine::Trace::Of("scene")) n += r["index"] == index ? 1 : 0;
        return n;
    }
    static std::string message() {
        return At("DebugPanel/Window/Message")->GetComponent<Engine::Text>()->text;
    }
    std::unique_ptr<Services::LocalServices> services;
};

const char* const Gold = "DebugPanel/Window/AddGoldInput";
const char* const Level = "DebugPanel/Window/JumpLevelInput";

TEST_F(DebugConsolesTest, TheGluesDebugButtonOpensThePanelThatSwitchesTheAdsAndTheSpin) {
    // Set before the scene loads, to show that the panel's drop-down takes its first value from
    // the static and not from its own default.
    SdkController::nowwindowBgId = 2;
    Open(true);
    std::vector<bool> spins;
    EventManager::eventInstance().AddEventListener<bool>(
        EventKey::EventHideAni, [&](bool on) { spins.push_back(on); }, At("DebugPanel"));
    Click("DebugButton");
    ASSERT_TRUE(At("DebugPanel")->activeSelf());
    EXPECT_EQ(At("DebugPanel/Window/SeletWindowBg")->GetComponent<Engine::Dropdown>()->value, 2);
    auto* adText = At("DebugPanel/Window/AdText")->GetComponent<Engine::Text>();
    // The toggle keeps its state between passes, so the first click asks for no ads and the second
    // takes that back: isAd becomes false, then true again.
    for (bool noAds : {true, false}) {
        Click("DebugPanel/Window/IsADTogle");
        Click("DebugPanel/Window/SetAdOk");
        EXPECT_EQ(SdkController::isAd, !noAds);
        EXPECT_EQ(adText->text, noAds ? "无广告状态" : "有广告状态");
    }
    Click("DebugPanel/Window/IshideSpinTogle");
    Click("DebugPanel/Window/SetSpinOk");
    EXPECT_TRUE(SDKUseUI::Instance->isshowSpin);
    Click("DebugPanel/Window/IshideSpinTogle");
    Click("DebugPanel/Window/SetSpinOk");
    EXPECT_FALSE(SDKUseUI::Instance->isshowSpin);
    // The listener saw each confirmed change once and in order, so the event carries the same
    // value that isshowSpin holds.
    EXPECT_EQ(spins, (std::vector<bool>{true, false}));
    Click("DebugPanel/Window/CloseBtn");
    EXPECT_FALSE(At("DebugPanel")->activeSelf());
}

TEST_F(DebugConsolesTest, AnEntryThatIsNoWholeNumberIsRefusedOnThePanelAndChangesNothing) {
    Open(true);
    // A counter other than 0 makes an unwanted jump or a reset to the start visible at the end.
    SaveLoad::I->playerProgress.currentLevel = 4;
    auto* debug = At("DebugPanel")->GetComponent<DebugScript>();
    Click("DebugButton");
    struct Case {
        const char* field;
        const char* ok;
        const char* typed;
    };
    // The entries fail in different ways: no digits at all, a fraction, a number beyond the
    // 2147483647 a 32-bit int can hold, digits followed by a letter, and a sign on its own.
    const Case cases[] = {
        {Level, "DebugPanel/Window/LevelOk", "abc"},
        {Level, "DebugPanel/Window/LevelOk", "1.5"},
        {Level, "DebugPanel/Window/LevelOk", "99999999999"},
        {Gold, "DebugPanel/Window/AddGoldOk", "12x"},
        {Gold, "DebugPanel/Window/AddGoldOk", "-"},
    };
    for (const Case& c : cases) {
        TypeInto(c.field, c.typed);
        Click(c.ok);
        EXPECT_EQ(message(), std::string("“") + c.typed + "”不是整数") << c.typed;
        EXPECT_TRUE(At("DebugPanel")->activeSelf()) << c.typed;  // still open, entry kept
        EXPECT_EQ(At(c.field)->GetComponent<Engine::InputField>()->text, c.typed);
        // A refused entry stays in its field, so it is cleared by hand; otherwise "1.5" would be
        // typed into a field still holding "abc".
        At(c.field)->GetComponent<Engine::InputField>()->SetText("");
    }
    // Gives a scene load requested by mistake the time to happen before the counts are read.
    Frames(2);
    EXPECT_EQ(counter(), 4);
    EXPECT_EQ(debug->addGold(), 0);
    EXPECT_EQ(scenesLoaded(2), 0);

    // Spaces around the number are accepted. Success also closes the panel and clears both the
    // field and the message left by the last refusal.
    TypeInto(Gold, " 250 ");
    Click("DebugPanel/Window/AddGoldOk");
    EXPECT_EQ(debug->addGold(), 250);
    EXPECT_FALSE(At("DebugPanel")->activeSelf());
    EXPECT_EQ(message(), "");
    EXPECT_EQ(At(Gold)->GetComponent<Engine::InputField>()->text, "");
}

TEST_F(DebugConsolesTest, JumpingToALevelSavesItsCounterAndReloadsTheGame) {
    struct Case {
        const char* typed;
        int counter;  ///< afterwards; -1: unchanged and no reload
    };
    // Testers type levels from 1 while the counter starts at 0, so "7" gives 6. Zero and negative
    // entries are whole numbers but name no level, and an empty entry asks for nothing.
    for (const Case c : {Case{"1", 0}, Case{"7", 6}, Case{"0", -1}, Case{"-3", -1}, Case{"", -1}}) {
        // Each case starts from a new world, and the capture is restarted so that scene loads of
        // the previous case are not counted.
        Engine::World::Reset();
        services.reset();
        Engine::Trace::StartCapture();
        Open(true);
        // Differs from each expected counter, so neither a jump that did nothing nor a refusal
        // that changed something can pass.
        SaveLoad::I->playerProgress.currentLevel = 3;
        Click("DebugButton");
        TypeInto(Level, c.typed);
        Click("DebugPanel/Window/LevelOk");
        Frames(3);
        if (c.counter < 0) {
            EXPECT_EQ(counter(), 3) << c.typed;
            EXPECT_EQ(scenesLoaded(2), 0) << c.typed;
            continue;
        }
        EXPECT_EQ(counter(), c.counter) << c.typed;
        EXPECT_EQ(scenesLoaded(2), 1) << c.typed;
        // Reads the saved text as well as the live counter: the jump has to be written out to
        // survive the reload.
        const auto stored = nlohmann::json::parse(Engine::PlayerPrefs::GetString("PlayerSaveV10"));
        EXPECT_EQ(stored["currentLevel"], c.counter) << c.typed;
    }
}

TEST_F(DebugConsolesTest, TheDeveloperPanelStartsTheLevelChosenAndFollowsTheCounter) {
    Open(true);
    Click("DebugButton");
    Click("DebugPanel/Window/DeveloperButton");
    ASSERT_TRUE(At("DeveloperPanel")->activeSelf());
    auto* levels = At("DeveloperPanel/Window/LevelDropDown")->GetComponent<Engine::Dropdown>();
    std::vector<std::string> numbers;
    for (size_t i = 1; i <= GameManager::I->levelNumbers.size(); ++i)
        numbers.push_back(std::to_string(i));
    EXPECT_EQ(levels->options, numbers);
    Click("DeveloperPanel/Window/LevelDropDown");
    // The opened list is a separate object on the canvas. Its items are named by index and label,
    // so "Item 1: 2" is index 1 with the text "2", and choosing it sets the counter to 1.
    Click(GameObject::FindByPath("DebugConsoles/LevelDropDown List/Item 1: 2"));
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(GameManager::I->currentGamePhase, GamePhase::Game);
    EXPECT_EQ(levels->value, 1);

    // A counter past the catalogue shows as its place in the list.
    SaveLoad::I->playerProgress.currentLevel =
        2 * static_cast<int>(GameManager::I->levelNumbers.size()) + 1;
    // With n levels the counter is 2n + 1, whose remainder by n is 1. For 20 levels, 41 lands on
    // index 1, the second entry.
    GameManager::I->StartLevel();
    EXPECT_EQ(levels->value, 1);

    EXPECT_TRUE(GameManager::I->balloonsSelfExplode);
    Click("DeveloperPanel/Window/SelfExplodeToggle");
    EXPECT_FALSE(GameManager::I->balloonsSelfExplode);
}

TEST_F(DebugConsolesTest, OpenedInALevelTheListShowsItSoTheFirstLevelCanBeChosen) {
    Open(true);
    SaveLoad::I->playerProgress.currentLevel = 2;
    GameManager::I->StartLevel();
    Frames(1);
    for (int reopen = 0; reopen < 2; ++reopen) {  // the first opening starts the panel
        Click("DebugButton");
        Click("DebugPanel/Window/DeveloperButton");
        auto* levels = At("DeveloperPanel/Window/LevelDropDown")->GetComponent<Engine::Dropdown>();
        // Counter 2 is the third level. If the list still stood at 0 here, picking its first item
        // would be no change of value and could go unnoticed.
        EXPECT_EQ(levels->value, 2) << reopen;
        Click("DeveloperPanel/Window/LevelDropDown");
        Click(GameObject::FindByPath("DebugConsoles/LevelDropDown List/Item 0: 1"));
        EXPECT_EQ(counter(), 0) << reopen;
        Click("DeveloperPanel/Window/CloseBtn");
        ASSERT_FALSE(At("DeveloperPanel")->activeSelf());
        // The level changes while the panel is closed, so the second pass checks that a panel
        // already started catches up when it is opened again.
        SaveLoad::I->playerProgress.currentLevel = 2;
        GameManager::I->StartLevel();
        Frames(1);
    }
}

TEST_F(DebugConsolesTest, WithAnEmptyCatalogueTheLevelListIsEmptyAndTheCounterStays) {
    Open(true);
    // Emptied before the panel is first shown, so its list is built from no levels at all.
    GameManager::I->levelNumbers.clear();
    SaveLoad::I->playerProgress.currentLevel = 2;
    At("DeveloperPanel")->SetActive(true);
    Frames(1);
    auto* levels = At("DeveloperPanel/Window/LevelDropDown")->GetComponent<Engine::Dropdown>();
    EXPECT_TRUE(levels->options.empty());
    GameManager::I->StartLevel();
    // A remainder by zero levels does not exist, so no entry is selected and the value is -1.
    EXPECT_EQ(levels->value, -1);
    Click("DeveloperPanel/Window/LevelDropDown");
    EXPECT_TRUE(levels->IsExpanded());
    auto* console = At("DeveloperPanel")->GetComponent<DeveloperConsole>();
    // The expanded list has no item to click, so the handler is called directly with an index that
    // is out of range for an empty catalogue.
    console->OnDropDownValueChange(0);
    EXPECT_EQ(counter(), 2);
}

TEST_F(DebugConsolesTest, ChangingTheVariantWipesTheStoreAndReloadsWithFreshProgress) {
    Open(true);
    SaveLoad::I->playerProgress.currentLevel = 5;
    // Stores progress 5, so a counter of 0 after the reload can only come from a wiped store. The
    // unrelated key shows that the wipe is not limited to the game's own save.
    SaveLoad::I->SaveToJson();
    Engine::PlayerPrefs::SetString("unrelated", "x");
    At("DeveloperPanel")->SetActive(true);
    Frames(1);
    // Starts after the game was opened, so the single load of scene 1 counted below is the reload.
    Engine::Trace::StartCapture();
    Click("DeveloperPanel/Window/V13ABDropdown");
    Click(GameObject::FindByPath("DebugConsoles/V13ABDropdown List/Item 2: v19NoMidLevelInter10"));
    Frames(2);
    EXPECT_EQ(GlobalGameManager::I->currentV19AB, V19AB::v19NoMidLevelInter10);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("unrelated"));
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(scenesLoaded(1), 1);
}

}  // namespace
