#pragma once
// The three local stand-ins built from one settings record and installed as the game's SDKs
// for as long as this object lives.
#include <memory>
#include <string>

#include "services/admediation/LocalAdMediation.h"
#include "services/channel/LocalChannel.h"
#include "services/local/ServicesConfig.h"
#include "services/publishing/LocalPublishing.h"

namespace Services {

class LocalServices {
public:
    /// `analyticsPath` empty: statistics are traced, not stored.
    LocalServices(const ServicesConfig& config, const std::string& analyticsPath);
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    /// The file name of the analytics store inside the data dir.
    static constexpr const char* AnalyticsFile = "analytics.sqlite3";

    LocalChannel& channel() { return *channel_; }
    LocalAdMediation& mediation() { return *mediation_; }
    LocalPublishing& publishing() { return *publishing_; }
    const ServicesConfig& config() const { return config_; }

private:
    ServicesConfig config_;
    std::unique_ptr<LocalChannel> channel_;
    std::unique_ptr<LocalAdMediation> mediation_;
    std::unique_ptr<LocalPublishing> publishing_;
    Engine::EventToken pacingToken_;
};

}  // namespace Services
