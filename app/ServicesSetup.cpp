/*
 * Builds the local services from a settings file with the command line's choices laid over it, and
 * gives the window an overlay fed by their channel and mediation. Start stops at the first bad
 * setting, before any service exists; ShowInWindow does nothing until Start has succeeded.
 */
#include "app/ServicesSetup.h"

#include <cstdio>
#include <filesystem>

#include "app/Options.h"
#include "engine/core/Assets.h"
#include "engine/core/DataDir.h"
#include "engine/core/Random.h"
#include "services/local/LocalServices.h"
#include "services/overlay/AdOverlay.h"

// Defined here because the header only forward-declares the types its unique_ptr members must be
// able to delete.
ServicesSetup::ServicesSetup() = default;
ServicesSetup::~ServicesSetup() {
    // The overlay was built from objects services_ hands out, so this order holds even if the
    // members are reordered.
    overlay_.reset();
    services_.reset();
}

void ServicesSetup::ShowInWindow() {
    if (services_ && !overlay_)
        overlay_ =
            std::make_unique<Services::AdOverlay>(services_->channel(), services_->mediation());
}

int ServicesSetup::Start(const Options& options) {
    std::string path = options.servicesPath;
    if (path.empty()) {
        path =
            (std::filesystem::path(Engine::Assets::Root()) / "settings" / "services.json").string();
        // Only the default path is checked here; a bad --services path fails in the loader and
        // returns 2, not 1.
        if (!std::filesystem::exists(path)) {
            std::fprintf(stderr,
                         "upfloat: the assets folder has no settings/services.json ('%s')\n",
                         path.c_str());
            return 1;
        }
    }
    Services::ServicesConfig config;
    std::string error;
    if (!Services::LoadServicesConfig(path, config, error)) {
        std::fprintf(stderr, "upfloat: %s\n", error.c_str());
        return 2;
    }
    Services::ServicesOverrides overrides;
    overrides.channelName = options.channel;
    overrides.projectId = options.projectId;
    overrides.editor = options.editor;
    // A chosen level is for playing and replaying solutions: nothing interrupts it unless asked.
    overrides.noAds = options.noAds || (!options.level.empty() && !options.ads);
    overrides.remote = options.remote;
    if (!Services::ApplyOverrides(overrides, config, error)) {
        std::fprintf(stderr, "upfloat: %s\n", error.c_str());
        return 2;
    }
    const std::string analytics =
        (std::filesystem::path(Engine::DataDir::Get()) / Services::LocalServices::AnalyticsFile)
            .string();
    // The stand-ins' own stream: the same --seed replays their draws, and they never shift the
    // game's.
    Engine::Random::Services().Seed(static_cast<uint32_t>(options.seed) * 2654435761u + 0x5eedu);
    services_ = std::make_unique<Services::LocalServices>(config, analytics);
    // The handler captures this and only sets a flag, which the frame loops poll between frames,
    // so the normal shutdown still runs.
    services_->channel().SetQuitHandler([this] { quit_ = true; });
    return -1;
}
