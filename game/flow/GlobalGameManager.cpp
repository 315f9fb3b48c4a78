/*
 * Boots the game: one registered instance sets the frame rate and takes the variant overrides,
 * then starts the publishing SDK if there is one. Two routes lead to the game scene, the timer set
 * in Start and the SDK's ready callback, and the first to arrive wins because StartTheGame acts
 * once. The ready callback also requests the advertisements, reads variants from the remote
 * configuration and carries the sound or haptic variant into the loaded save record.
 */
#include "game/flow/GlobalGameManager.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/haptics/Haptics.h"
#include "game/flow/SaveLoad.h"
#include "game/sdk/EventContrl.h"
#include "services/common/Services.h"

namespace {

// The list is built on first use and belongs to no instance, so overrides can be stored before the
// boot scene creates its object.
std::vector<std::pair<std::string, int>>& VariantOverrides() {
    static std::vector<std::pair<std::string, int>> overrides;
    return overrides;
}

}  // namespace

int GlobalGameManager::currentLevel() const {
    return SaveLoad::I ? SaveLoad::I->playerProgress.currentLevel : 0;
}

void GlobalGameManager::SetVariantOverrides(std::vector<std::pair<std::string, int>> overrides) {
    VariantOverrides() = std::move(overrides);
}

// "V13=3" splits at index 3 into key "V13" and value "3". The output pair is written only on
// success, so a refused text leaves it untouched.
bool GlobalGameManager::ParseVariant(const std::string& text, std::pair<std::string, int>& out,
                                     std::string& error) {
    const auto eq = text.find('=');
    const std::string key = text.substr(0, eq);
    if (eq == std::string::npos || (key != "V11" && key != "V13" && key != "V19" && key != "V20")) {
        error = "--variant " + text + ": expected V11, V13, V19 or V20, '=' and an integer";
        return false;
    }
    const std::string value = text.substr(eq + 1);
    int number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The number must use up the whole value: "3x" stops before its end and is refused, as are an
    // empty value and one too large for an int.
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
        error = "--variant " + text + ": '" + value + "' is not an integer";
        return false;
    }
    out = {key, number};
    return true;
}

void GlobalGameManager::Awake() {
    // A later instance leaves before touching the frame rate or the variants, so the first one
    // keeps its state.
    if (I) return;
    Engine::Screen::targetFrameRate = 60;
    I = this;
    for (const auto& [key, value] : VariantOverrides()) {
        if (key == "V11")
            currentV11AB = static_cast<V11AB>(value);
        else if (key == "V13")
            currentV13AB = static_cast<V13AB>(value);
        else if (key == "V19")
            currentV19AB = static_cast<V19AB>(value);
        else if (key == "V20")
            currentV20AB = static_cast<V20AB>(value);
    }
}

void GlobalGameManager::Start() {
    // An unregistered duplicate must neither subscribe nor start a second timer.
    if (I != this) return;
    if (Services::IsInstalled()) {
        auto& publishing = Services::Publishing();
        publishing.onLoaded.Add(this, [this](bool success, const std::string& error) {
            OnPublishingSdkLoaded(success, error);
        });
        publishing.onReady.Add(this, [this] { OnPublishingSdkReady(); });
        // Both callbacks are added before this call, so one raised during initialisation still
        // finds its listener.
        publishing.Initialise();
    } else {
        Engine::Log::Warning(
            "GlobalGameManager: no publishing SDK is installed; the game starts without it");
    }
    // The timer runs with or without an SDK, so a slow or failed one cannot hold the player in the
    // boot scene.
    Invoke("StartTheGame", StartDelaySeconds);
}

void GlobalGameManager::StartTheGame() {
    if (started) return;
    // Set before the scene test: a first call made outside scene 0 loads nothing, and later calls
    // do nothing either.
    started = true;
    if (Engine::SceneManager::activeSceneIndex() != 0) return;
    EventContrl::Event("app_loading_show");
    Engine::SceneManager::LoadScene(1);
    EventContrl::Event("app_home_show");
}

void GlobalGameManager::OnPublishingSdkLoaded(bool success, const std::string& remoteConfigError) {
    std::string line =
        std::string("publishing SDK loaded, success ") + (success ? "true" : "false");
    if (!remoteConfigError.empty()) line += ", remote configuration error: " + remoteConfigError;
    Engine::Log::Info(line);
}

void GlobalGameManager::OnPublishingSdkReady() {
    auto& mediation = Services::Mediation();
    mediation.LoadBanner(Services::BannerSize::Smart, Services::BannerPosition::Bottom);
    mediation.LoadInterstitial();

    auto& publishing = Services::Publishing();
    // These assignments replace what the scene or an override had set for the three variants;
    // currentV13AB keeps its value.
    currentV11AB = static_cast<V11AB>(publishing.RemoteInt("BonusPiggy", 0));
    currentV19AB = V19AB::v19Control;
    currentV20AB = static_cast<V20AB>(publishing.RemoteInt("MergeAndSound", 0));
    Engine::Log::Info("crxe" + VariantName(currentV20AB));

    // Haptics start from off here, and only the haptic variant with a loaded record turns them on
    // again.
    Engine::Haptics::SetEnabled(false);
    if (currentV20AB == V20AB::v20Sound || currentV20AB == V20AB::v20Haptic) {
        // Written into the loaded record only; the next save of the records persists it.
        MergeTowerSave* record = SaveLoad::I ? &SaveLoad::I->mergeTowerSave : nullptr;
        if (!record) {
            Engine::Log::Error(
                "GlobalGameManager: the save records are not loaded when the publishing SDK is "
                "ready; the boot scene needs its SaveLoad object. Variant " +
                VariantName(currentV20AB) + " is not applied to the switches");
        } else if (currentV20AB == V20AB::v20Sound) {
            record->isSoundOn = true;
        } else {
            record->isHapticOn = true;
            Engine::Haptics::SetEnabled(true);
        }
    }
    // Does nothing if the timer came first; the variants above are then applied after the scene
    // load was already requested.
    StartTheGame();
}

void GlobalGameManager::OnDestroy() {
    // A destroyed duplicate must not clear the pointer to the instance still registered.
    if (I == this) I = nullptr;
}

UPFLOAT_REGISTER(GlobalGameManager, "GlobalGameManager") {
    t.Field("currentV11AB", &GlobalGameManager::currentV11AB);
    t.Field("currentV13AB", &GlobalGameManager::currentV13AB);
    t.Field("currentV19AB", &GlobalGameManager::currentV19AB);
    t.Field("currentV20AB", &GlobalGameManager::currentV20AB);
    t.Field("Onrestart", &GlobalGameManager::Onrestart);
    t.Field("Onskip", &GlobalGameManager::Onskip);
    t.Field("OnDouble", &GlobalGameManager::OnDouble);
    t.Field("Onpig", &GlobalGameManager::Onpig);
    // The name has to match the string given to Invoke in Start.
    t.Handler("StartTheGame", &GlobalGameManager::StartTheGame);
}
