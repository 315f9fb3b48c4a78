/*
 * Sets up the shop tests' world: a fixed screen, local services with chosen advertisement
 * outcomes, and the loaded game scene. A test may call InstallServices first to choose the
 * outcomes; OpenGameScene installs defaults otherwise, and has to run before the helpers that
 * reach into the scene's managers. Input helpers push events and then advance frames so that the
 * game handles them.
 */
#include "tests/game/shop/ShopFixture.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Script.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/shop/ShopManager.h"
#include "services/common/Services.h"

namespace ShopTesting {

namespace {
// The script outlives the Play call that started it, so TearDown can stop one that is still
// running.
Engine::Script& ActiveScript() {
    static Engine::Script s;
    return s;
}
}  // namespace

void ShopWorld::SetUp() {
    TestWorld::SetUp();
    Engine::Screen::width = 540;
    Engine::Screen::height = 960;
}

void ShopWorld::TearDown() {
    ActiveScript().Stop();
    TestWorld::TearDown();
    // The installed set holds raw pointers into local, so it is withdrawn before local is freed.
    Services::Uninstall();
    local.reset();
    // The time scale is global and would otherwise carry over into the next test.
    Engine::Time::timeScale = 1;
}

void ShopWorld::InstallServices(const ShopServices& settings) {
    // Replacing local further down destroys the previous services, so they must be uninstalled
    // before that.
    Services::Uninstall();
    Services::ServicesConfig config;
    config.channel.channelName = settings.channelName;
    for (const char* name : {"skin_mfzs", "shop_mfzs", "pass_mfzs", "double_mfzs"}) {
        Services::ChannelPlacement p;
        p.kind = Services::ChannelAdKind::Rewarded;
        p.ready = settings.videosReady;
        p.ending = settings.ending;
        p.seconds = 1;
        config.channel.placements[name] = p;
    }
    Services::ChannelPlacement banner;
    banner.kind = Services::ChannelAdKind::Banner;
    config.channel.placements["banner"] = banner;
    // Never ready: its remote configuration would reset the variants.
    config.publishing.ready = false;
    local = std::make_unique<Services::LocalServices>(config, std::string());
    Services::Install({&local->channel(), &mediation, &local->publishing(), false});
}

void ShopWorld::OpenGameScene() {
    // Services a test has already installed are kept, along with the settings it chose.
    if (!Services::IsInstalled()) InstallServices({});
    std::string error;
    ASSERT_TRUE(Engine::SceneManager::ReadBuildList(error)) << error;
    ASSERT_TRUE(Engine::SceneManager::LoadSceneNow(1, error)) << error;
    Frames(1);
    ASSERT_NE(GameManager::I, nullptr);
    ASSERT_NE(ShopManager::I, nullptr);
}

void ShopWorld::EnterShop() {
    gm().ChangeGameState(GamePhase::Shop);
    Seconds(0.5);
}

Engine::GameObject* ShopWorld::Find(const std::string& path) {
    return Engine::GameObject::FindByPath("Canvas/" + path);
}

bool ShopWorld::Active(const std::string& path) {
    Engine::GameObject* go = Find(path);
    return go && go->activeInHierarchy();
}

void ShopWorld::TapUi(const std::string& path) {
    Engine::Rect r;
    // A failed ASSERT leaves only this helper, so the calling test carries on without the tap.
    ASSERT_TRUE(Engine::Ui::ScreenRect(Find(path), r)) << path << " is not on show";
    Engine::Input::PushPointerDown(r.center());
    // Press and release fall in separate frames, so one tap advances the game by two frames.
    Frames(1);
    Engine::Input::PushPointerUp(r.center());
    Frames(1);
}

void ShopWorld::Play(const std::string& script, double seconds) {
    std::string error;
    ASSERT_TRUE(ActiveScript().Parse(script, "test", error)) << error;
    ActiveScript().Start();
    Seconds(seconds);
}

GameManager& ShopWorld::gm() {
    return *GameManager::I;
}
ShopManager& ShopWorld::shop() {
    return *ShopManager::I;
}
PlayerProgress& ShopWorld::progress() {
    return SaveLoad::I->playerProgress;
}
MergeTowerSave& ShopWorld::tower() {
    return SaveLoad::I->mergeTowerSave;
}

}  // namespace ShopTesting
