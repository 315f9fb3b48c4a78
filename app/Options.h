#pragma once
// The command line of upfloat, parsed.
#include <optional>
#include <string>
#include <vector>

struct Options {
    bool headless = false;
    uint32_t seed = 1;
    std::string dataDir;
    std::string assets;
    std::string scene = "0";  ///< a build index or a scene name of the build list
    std::optional<double> seconds;
    std::optional<long> frames;
    std::string tracePath;
    std::string scriptPath;
    // The outside SDKs' local stand-ins (assets/settings/services.json unless --services).
    std::string servicesPath;
    std::optional<std::string> channel;
    std::optional<std::string> projectId;
    bool editor = false;
    bool noAds = false;
    std::vector<std::string> remote;  ///< KEY=INT
    std::vector<std::string> variants;  ///< V11|V13|V19|V20=INT, the boot singleton's values before it starts
    std::string placement = "tools";  ///< the balloon control scheme: "tools" or "drag-aim"
    std::optional<std::string> deviceId;  ///< the device identifier the platform answers ("-1": none)
    /// A catalogue template to open and start at once ("Levels/L4"); "" for the normal start.
    std::string level;
    bool ads = false;  ///< keep the advertisements under --level
    /// With --level: a run for the level checker, which writes what it found to this file.
    std::string checkReport;
    bool checkLevels = false;             ///< --check-levels: prove the catalogue's levels winnable
    std::vector<std::string> checkNames;  ///< the levels to check ("L1", "Levels/L1"); empty: all
    int checkJobs = 0;                    ///< child processes at once (0: one per core, at most 8)
    std::string screenshotPath;
    double screenshotAt = 0;
    int windowWidth = 540;
    int windowHeight = 960;
};

/// Parses argv; on a bad argument prints one message and returns the exit code (2), on --help
/// prints the help and returns 0; returns -1 to go on.
int ParseCommandLine(int argc, char** argv, Options& options);
