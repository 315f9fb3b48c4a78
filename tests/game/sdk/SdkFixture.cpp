#include "tests/game/sdk/SdkFixture.h"

#include "engine/core/Trace.h"
#include "game/sdk/SdkController.h"

namespace SdkTesting {

void SdkFixture::TearDown() {
    TestWorld::TearDown();
    services.reset();
}

Services::ServicesConfig SdkFixture::Config(const std::string& channel) {
    Services::ServicesConfig config;
    std::string error;
    if (!Services::LoadServicesConfig(Engine::Testing::SourceAssets() + "/settings/services.json",
                                      config, error))
        ADD_FAILURE() << error;
    config.channel.channelName = channel;
    return config;
}

void SdkFixture::Install(const Services::ServicesConfig& config) {
    // Assigning alone would construct the new services while the old ones still existed; resetting
    // first keeps the two from overlapping.
    services.reset();
    services = std::make_unique<Services::LocalServices>(config, "");
}

std::vector<std::string> SdkFixture::ChannelAsks() {
    std::vector<std::string> out;
    for (const auto& r : Engine::Trace::Of("channel")) {
        if (r.contains("result")) continue;
        std::string line = r["op"].get<std::string>();
        if (r.contains("placement")) line += " " + r["placement"].get<std::string>();
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> SdkFixture::CustomEvents() {
    std::vector<std::string> out;
    for (const auto& r : Engine::Trace::Of("stat"))
        if (r["api"] == "custom") out.push_back(r["name"].get<std::string>());
    return out;
}

}  // namespace SdkTesting
