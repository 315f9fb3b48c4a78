#pragma once
// The channel glue's build settings, read from settings/sdk.json under the assets folder: the
// project ids of test builds and the customer-service contact lines.
#include <string>
#include <vector>

struct SdkSettings {
    static constexpr const char* File = "settings/sdk.json";

    /// Project ids that make a build a test build.
    std::vector<std::string> testProjectIds;
    std::string contactVivo;   ///< the feedback e-mail line of vivo builds
    std::string contactOther;  ///< the messenger contact line of every other channel

    /// The settings of this run, read on first use; a file that cannot be read is reported in the
    /// log once and leaves empty settings (no test ids, no contact lines).
    static const SdkSettings& Get();
    /// Reads settings text; false with `error` naming the key at fault.
    static bool Parse(const std::string& text, SdkSettings& out, std::string& error);
    /// Reads the file at `path`; false with `error` naming the file and the key at fault.
    static bool Load(const std::string& path, SdkSettings& out, std::string& error);
    /// Forgets the settings of this run (the next Get reads the file again).
    static void Forget();
};
