#include "services/local/LocalServices.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/input/Script.h"
#include "services/common/Services.h"

namespace Services {

namespace {

// The most recently built LocalServices, not owned; null before one is built and again once that
// one is destroyed.
LocalServices* current = nullptr;

// The script's back door into the stand-ins: {"at": 1, "services": "showRewarded", "arg":
// "Shop_Tool"} asks the SDKs what the game would ask them, so a run can show an advertisement or a
// channel page without the game's own buttons (screenshots, bug reports).
struct ScriptOp {
    const char* name;
    bool needsPlacement;
};
// RunScriptOp compares against the same names, so a new row needs a branch there too; without one
// the action validates and then does nothing.
constexpr ScriptOp ScriptOps[] = {
    {"initialise", false},
    {"loadBanner", false},
    {"displayBanner", false},
    {"hideBanner", false},
    {"loadInterstitial", false},
    {"showInterstitial", false},
    {"showRewarded", true},
    {"open", true},
    {"close", true},
    {"privacy", false},
    {"userAgreement", false},
    {"exitDialog", false},
    {"moreGames", false},
    {"closeAd", false},
};

// Returns a pointer into the static table, so it stays good after the temporary string behind
// `name` is gone; null for an unknown name.
const ScriptOp* FindOp(std::string_view name) {
    auto it = std::find_if(std::begin(ScriptOps), std::end(ScriptOps),
                           [&](const ScriptOp& o) { return name == o.name; });
    return it == std::end(ScriptOps) ? nullptr : &*it;
}

bool ValidateScriptOp(const nlohmann::json& action, std::string& error) {
    const nlohmann::json& v = action["services"];
    const ScriptOp* op = v.is_string() ? FindOp(v.get<std::string>()) : nullptr;
    if (!op) {
        error = "\"services\" must name an operation of the SDK stand-ins:";
        for (const ScriptOp& o : ScriptOps) error += std::string(" ") + o.name;
        return false;
    }
    const bool hasArg = action.contains("arg");
    if (op->needsPlacement &&
        (!hasArg || !action["arg"].is_string() || action["arg"].get<std::string>().empty())) {
        error =
            "\"services\": \"" + std::string(op->name) + "\" needs the placement name as \"arg\"";
        return false;
    }
    if (!op->needsPlacement && hasArg) {
        error = "\"services\": \"" + std::string(op->name) + "\" takes no \"arg\"";
        return false;
    }
    return true;
}

void RunScriptOp(const nlohmann::json& action) {
    if (!current) {
        Engine::Log::Warning("script: no SDK stand-ins are installed; \"services\" action skipped");
        return;
    }
    // Relies on ValidateScriptOp having accepted the action: the get calls throw on a value that
    // is not a string.
    const std::string op = action["services"].get<std::string>();
    const std::string arg =
        action.contains("arg") ? action["arg"].get<std::string>() : std::string();
    LocalChannel& channel = current->channel();
    LocalAdMediation& mediation = current->mediation();
    if (op == "initialise")
        current->publishing().Initialise();
    else if (op == "loadBanner")
        mediation.LoadBanner(BannerSize::Smart, BannerPosition::Bottom);
    else if (op == "displayBanner")
        mediation.DisplayBanner();
    else if (op == "hideBanner")
        mediation.HideBanner();
    else if (op == "loadInterstitial")
        mediation.LoadInterstitial();
    else if (op == "showInterstitial")
        mediation.ShowInterstitial();
    else if (op == "showRewarded")
        mediation.ShowRewardedVideo(arg);
    else if (op == "open")
        channel.Ads().Open(arg);
    else if (op == "close")
        channel.Ads().Close(arg);
    else if (op == "privacy")
        channel.Core().OpenPrivacyPolicy();
    else if (op == "userAgreement")
        channel.Core().OpenUserAgreement();
    else if (op == "exitDialog")
        channel.Pay().OpenExitDialog();
    else if (op == "moreGames")
        channel.Pay().OpenMoreGames();
    else if (op == "closeAd") {
        if (channel.fullScreen())
            channel.PlayerClosesFullScreen();
        else
            mediation.PlayerClosesFullScreen();
    }
}

struct ScriptHook {
    ScriptHook() {
        Engine::Script::RegisterAction("services", ValidateScriptOp, RunScriptOp, true);
    }
};
const ScriptHook scriptHook;

}  // namespace

LocalServices::LocalServices(const ServicesConfig& config, const std::string& analyticsPath)
    : config_(config) {
    ChannelConfig channel = config.channel;
    MediationConfig mediation = config.mediation;
    PublishingConfig publishing = config.publishing;
    channel.noAds = mediation.noAds = publishing.noAds = config.noAds;
    channel_ = std::make_unique<LocalChannel>(std::move(channel), analyticsPath);
    mediation_ = std::make_unique<LocalAdMediation>(std::move(mediation));
    publishing_ = std::make_unique<LocalPublishing>(std::move(publishing));
    // On a phone the publishing SDK sees the interstitials it paces; here the two stand-ins are
    // connected by the mediation SDK's own event.
    pacingToken_ =
        mediation_->onInterstitialOpened.Add([this] { publishing_->NoteInterstitialOpened(); });
    // Passes raw pointers, so all three objects must exist by now; the unique_ptr members keep
    // ownership.
    Install({channel_.get(), mediation_.get(), publishing_.get(), config.editor});
    current = this;
}

LocalServices::~LocalServices() {
    if (current == this) current = nullptr;
    Uninstall();
    // Members are destroyed in reverse order, publishing_ before mediation_, so the handler that
    // uses publishing_ is removed while both still exist.
    mediation_->onInterstitialOpened.Remove(pacingToken_);
}

}  // namespace Services
