#include "game/sdk/EventContrl.h"

#include "engine/core/Log.h"
#include "services/common/Services.h"

namespace {

/// The channel SDK's statistics module, or null (with one warning) when no SDK is installed, as
/// in tests of single components.
Services::ChannelStatistics* Statistics() {
    if (Services::IsInstalled()) return &Services::Channel().Statistics();
    static bool warned = false;
    if (!warned) {
        warned = true;
        Engine::Log::Warning(
            "EventContrl: no channel SDK is installed; statistics events are dropped");
    }
    return nullptr;
}

}  // namespace

void EventContrl::Event(const std::string& type, const std::string& level) {
    // Only the three lower-case types are level events; anything else is not reported.
    if (type != "start" && type != "fail" && type != "final") return;
    auto* stats = Statistics();
    if (!stats) return;
    if (type == "start")
        stats->LevelStarted(level);
    else if (type == "fail")
        stats->LevelFailed(level, "0");
    else
        stats->LevelFinished(level, "0");
}

void EventContrl::Event(const std::string& name, const Services::StatParams& parameters) {
    if (auto* stats = Statistics()) stats->Custom(name, parameters);
}

void EventContrl::Event(const std::string& name) {
    if (auto* stats = Statistics()) stats->Custom(name);
}
