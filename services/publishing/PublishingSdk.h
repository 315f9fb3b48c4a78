#pragma once
// The publishing SDK as the game sees it: an asynchronous start, remote-configuration integers,
// level progress and the pacing of interstitials. Events are raised on the main thread at the
// start of a frame.
#include <cstdint>
#include <string>

#include "engine/core/Event.h"

namespace Services {

class PublishingSdk {
public:
    virtual ~PublishingSdk() = default;
    /// Starts the SDK (once, at boot): onLoaded, then onReady when it is usable.
    virtual void Initialise() = 0;
    /// The served integer for `key`, or `defaultValue` when none is served (yet).
    virtual int RemoteInt(const std::string& key, int defaultValue) = 0;
    virtual void LevelStarted(int64_t level) = 0;
    virtual void LevelCompleted(int64_t level) = 0;
    virtual void LevelFailed(int64_t level) = 0;
    /// Whether an interstitial may be shown now; answered at once.
    virtual bool MayShowInterstitialNow() = 0;

    /// Success flag and the remote-configuration error (empty when none).
    Engine::Event<bool, const std::string&> onLoaded;
    /// Once, when the SDK and its remote configuration are usable.
    Engine::Event<> onReady;
};

}  // namespace Services
