/*
 * Brings the game scene up for a test and drives it with simulated touches. InstallServices
 * registers local SDK objects globally, OpenGameScene loads the scene on top of them, and the
 * accessors then dereference the scene's singletons unchecked, so the scene has to be open before
 * they are used. The registration holds plain pointers into `local`, which sets the order of
 * replacement and teardown.
 */
#include "tests/game/ui/ScreensFixture.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoad.h"
#include "game/ui/UiManager.h"
#include "game/ui/Ui_Game.h"
#include "services/common/Services.h"

namespace ScreensTesting {

void Screens::SetUp() {
    TestWorld::SetUp();
    Engine::Screen::width = 540;
    Engine::Screen::height = 960;
}

void Screens::TearDown() {
    TestWorld::TearDown();
    // Uninstall comes before the reset, because the registered pointers lead to objects that
    // `local` owns.
    Services::Uninstall();
    local.reset();
    Engine::Time::timeScale = 1;
    Engine::Screen::width = 540;
    Engine::Screen::height = 960;
}

void Screens::InstallServices(bool videosReady, double readyAfter) {
    // On a second call the old registration has to go before the assignment to `local` below
    // destroys the objects it points to.
    Services::Uninstall();
    Services::ServicesConfig config;
    for (const char* name : {"pass_mfzs", "double_mfzs"}) {
        Services::ChannelPlacement p;
        p.kind = Services::ChannelAdKind::Rewarded;
        p.ready = videosReady;
        p.readyAfterSeconds = readyAfter;
        p.seconds = 2;
        config.channel.placements[name] = p;
    }
    Services::ChannelPlacement banner;
    banner.kind = Services::ChannelAdKind::Banner;
    config.channel.placements["banner"] = banner;
    Services::ChannelPlacement restart;
    restart.seconds = 1;
    config.channel.placements["restart_game"] = restart;
    // Never ready: its remote configuration would reset the variants a test sets.
    config.publishing.ready = false;
    local = std::make_unique<Services::LocalServices>(config, std::string());
    Services::Install({&local->channel(), &local->mediation(), &local->publishing(), false});
}

void Screens::OpenGameScene() {
    // Services a test installed itself are kept, so a test that wants unready videos calls
    // InstallServices first.
    if (!Services::IsInstalled()) InstallServices();
    std::string error;
    ASSERT_TRUE(Engine::SceneManager::ReadBuildList(error)) << error;
    ASSERT_TRUE(Engine::SceneManager::LoadSceneNow(1, error)) << error;
    Frames(1);
    ASSERT_NE(GameManager::I, nullptr);
    ASSERT_NE(Ui_Game::I, nullptr);
    ASSERT_NE(UiManager::I, nullptr);
}

void Screens::StartLevelAt(int counter) {
    progress().currentLevel = counter;
    gm().StartLevel();
    Frames(1);
}

GameManager& Screens::gm() {
    return *GameManager::I;
}
Ui_Game& Screens::game() {
    return *Ui_Game::I;
}
UiManager& Screens::ui() {
    return *UiManager::I;
}
PlayerProgress& Screens::progress() {
    return SaveLoad::I->playerProgress;
}

Engine::GameObject* Screens::Find(const std::string& path) {
    return Engine::GameObject::FindByPath("Canvas/" + path);
}

float Screens::ScaleOf(const std::string& path) {
    Engine::GameObject* go = Find(path);
    // A missing object gives -1, so a mistyped path cannot pass for a screen hidden by scale 0.
    return go ? go->transform()->localScale().x : -1.0f;
}

bool Screens::Shown(const std::string& path) {
    Engine::Rect r;
    return Engine::Ui::ScreenRect(Find(path), r) && r.width > 0 && r.height > 0;
}

void Screens::TapUi(const std::string& path) {
    Engine::Rect r;
    ASSERT_TRUE(Engine::Ui::ScreenRect(Find(path), r)) << path << " is not on show";
    // The rectangle is measured once, so the release lands where the press did even if the press
    // moves or hides the object. The frame between them lets the press be handled before the
    // release arrives.
    Engine::Input::PushPointerDown(r.center());
    Frames(1);
    Engine::Input::PushPointerUp(r.center());
    Frames(1);
}

}  // namespace ScreensTesting
