#pragma once
// The outside SDKs the game talks to. app/ (or a test) installs implementations at start-up;
// game code reaches them only through these calls and the interface headers.
#include "services/admediation/AdMediationSdk.h"
#include "services/channel/ChannelSdk.h"
#include "services/publishing/PublishingSdk.h"

namespace Services {

struct Installation {
    ChannelSdk* channel = nullptr;
    AdMediationSdk* mediation = nullptr;
    PublishingSdk* publishing = nullptr;
    /// The game runs "in the engine's editor" (tester features on).
    bool editor = false;
};

/// Makes the given implementations the ones the game reaches; they must outlive the
/// installation (Uninstall before destroying them).
void Install(const Installation& installation);
void Uninstall();
bool IsInstalled();

ChannelSdk& Channel();
AdMediationSdk& Mediation();
PublishingSdk& Publishing();
/// Whether the game runs in the engine's editor.
bool IsEditor();

}  // namespace Services
