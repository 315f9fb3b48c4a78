#pragma once
// The channel SDK's stand-in with the game's own placements (assets/settings/services.json),
// reporting the channel, project id and editor flag a test chooses; what the game asked of it is
// read back from the trace.
#include <memory>
#include <string>
#include <vector>

#include "services/local/LocalServices.h"
#include "tests/support/TestWorld.h"

namespace SdkTesting {

class SdkFixture : public Engine::Testing::TestWorld {
protected:
    void TearDown() override;

    /// The shipped settings of the stand-ins, as a phone build of `channel` would answer.
    static Services::ServicesConfig Config(const std::string& channel = "local");
    /// Installs stand-ins built from `config`, replacing any installed before.
    void Install(const Services::ServicesConfig& config);
    void Install(const std::string& channel = "local") { Install(Config(channel)); }

    /// What reached the channel SDK since the capture started, as "op placement" lines (results of
    /// opened advertisements are left out).
    static std::vector<std::string> ChannelAsks();
    /// Names of the custom statistics events since the capture started.
    static std::vector<std::string> CustomEvents();

    std::unique_ptr<Services::LocalServices> services;
};

}  // namespace SdkTesting
