/*
 * Plays the publishing SDK from its settings. Initialise() queues the loaded and ready events,
 * which are raised when a frame begins and pending_ is delivered; ready_ then opens the remote
 * integers and the interstitial check. Calls and events are also written to the trace when it is
 * enabled.
 */
#include "services/publishing/LocalPublishing.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace Services {

using Engine::Trace;

namespace {
// `level` is a pointer so that records without a level omit the field.
void Record(const char* field, const char* value, const int64_t* level = nullptr) {
    if (!Trace::Enabled()) return;
    Trace::Record r = {{field, value}};
    if (level) r["level"] = *level;
    Trace::Emit("publishing", std::move(r));
}
}  // namespace

LocalPublishing::LocalPublishing(PublishingConfig config) : config_(std::move(config)) {}
LocalPublishing::~LocalPublishing() = default;

// Queued events are dropped too, or an old ready event could fire before the next Initialise().
void LocalPublishing::OnWorldReset() {
    pending_.Clear();
    initialised_ = false;
    ready_ = false;
    lastInterstitialTicks_.reset();
}

void LocalPublishing::Initialise() {
    Record("op", "initialise");
    if (initialised_) {
        Engine::Log::Warning("publishing: Initialise called again; ignored");
        return;
    }
    initialised_ = true;
    // Even with no delay this goes through the queue, so onLoaded is not raised inside
    // Initialise().
    pending_.After(0, [this] {
        Record("event", "loaded");
        onLoaded.Invoke(config_.loadedSuccess, config_.remoteConfigError);
    });
    if (!config_.ready) return;
    pending_.After(config_.readyAfterSeconds, [this] {
        // Set before the event, so listeners already get the served integers.
        ready_ = true;
        Record("event", "ready");
        onReady.Invoke();
    });
}

int LocalPublishing::RemoteInt(const std::string& key, int defaultValue) {
    // Until the remote configuration has arrived a real SDK serves the caller's default.
    if (!ready_) return defaultValue;
    auto it = config_.remote.find(key);
    return it == config_.remote.end() ? defaultValue : it->second;
}

void LocalPublishing::LevelStarted(int64_t level) { Record("op", "levelStarted", &level); }
void LocalPublishing::LevelCompleted(int64_t level) { Record("op", "levelCompleted", &level); }
void LocalPublishing::LevelFailed(int64_t level) { Record("op", "levelFailed", &level); }

// The first interstitial needs no wait; with a pacing of 30, the next is allowed from exactly 30
// seconds on.
bool LocalPublishing::MayShowInterstitialNow() {
    if (config_.noAds || !ready_) return false;
    if (!lastInterstitialTicks_) return true;
    return NowTicks() - *lastInterstitialTicks_ >= SecondsToTicks(config_.interstitialPacingSeconds);
}

void LocalPublishing::NoteInterstitialOpened() { lastInterstitialTicks_ = NowTicks(); }

}  // namespace Services
