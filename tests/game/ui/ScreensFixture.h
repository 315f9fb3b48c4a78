#pragma once
// The game scene with its screens, over the local SDK stand-ins with rewarded videos that a test
// can make ready or not, at a phone's screen size.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "services/local/LocalServices.h"
#include "tests/support/TestWorld.h"

class GameManager;
class Ui_Game;
class UiManager;
struct PlayerProgress;

namespace ScreensTesting {

class Screens : public Engine::Testing::TestWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Installs the stand-ins; `videosReady` false makes every rewarded video unready, a
    /// positive `readyAfter` makes them ready that many seconds after the start.
    void InstallServices(bool videosReady = true, double readyAfter = 0);
    /// Loads the game scene (installing default services first when none are) and runs its
    /// first frame.
    void OpenGameScene();
    /// Sets the saved level counter and starts that level.
    void StartLevelAt(int counter);

    static GameManager& gm();
    static Ui_Game& game();
    static UiManager& ui();
    static PlayerProgress& progress();
    /// The object at a path under the screens' canvas ("Game/TopBar/Restart").
    static Engine::GameObject* Find(const std::string& path);
    /// Local scale x of the object at a path (its shown size).
    static float ScaleOf(const std::string& path);
    /// Whether a UI object is on show: active and not scaled to 0 anywhere above.
    static bool Shown(const std::string& path);
    /// A press and release at the centre of a UI object, as a finger would.
    void TapUi(const std::string& path);

    std::unique_ptr<Services::LocalServices> local;
};

}  // namespace ScreensTesting
