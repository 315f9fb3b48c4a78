#pragma once
// The settings of the three local stand-ins: assets/settings/services.json, then the command
// line. A file with an unknown key or a value of the wrong type is refused with a message that
// names the key: a misspelt setting must not silently fall back to its default.
#include <optional>
#include <string>
#include <vector>

#include "services/admediation/MediationConfig.h"
#include "services/channel/ChannelConfig.h"
#include "services/publishing/PublishingConfig.h"

namespace Services {

struct ServicesConfig {
    /// The game runs "in the engine's editor" (tester features on).
    bool editor = false;
    /// No advertisement at all (solution replays, most tests).
    bool noAds = false;
    ChannelConfig channel;
    MediationConfig mediation;
    PublishingConfig publishing;
};

/// Command-line settings that win over the file.
struct ServicesOverrides {
    std::optional<std::string> channelName;
    std::optional<std::string> projectId;
    bool editor = false;
    bool noAds = false;
    /// "KEY=INT" remote-configuration integers.
    std::vector<std::string> remote;
};

/// Parses the settings from JSON text (comments allowed); `source` names the file in messages.
bool ParseServicesConfig(const std::string& text, const std::string& source, ServicesConfig& out,
                         std::string& error);
/// Reads and parses a settings file.
bool LoadServicesConfig(const std::string& path, ServicesConfig& out, std::string& error);
/// Applies the command line's settings; false with `error` set on a malformed --remote.
bool ApplyOverrides(const ServicesOverrides& overrides, ServicesConfig& config, std::string& error);

}  // namespace Services
