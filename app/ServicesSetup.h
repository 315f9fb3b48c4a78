#pragma once
// The outside SDKs for this run: the local stand-ins, configured from the settings file and the
// command line, installed as the game's SDKs while this object lives.
#include <memory>

struct Options;

namespace Services {
class AdOverlay;
class LocalServices;
}  // namespace Services

class ServicesSetup {
public:
    ServicesSetup();
    ~ServicesSetup();
    ServicesSetup(const ServicesSetup&) = delete;
    ServicesSetup& operator=(const ServicesSetup&) = delete;

    /// Reads the settings and installs the stand-ins (after the data dir and the assets folder
    /// are set). Returns -1 to go on, else the exit code after printing why: 2 for bad settings.
    int Start(const Options& options);
    /// Shows the stand-ins' advertisements and channel pages in the window (after it opened).
    void ShowInWindow();
    /// The channel SDK's tool module asked the application to end.
    bool QuitRequested() const { return quit_; }

private:
    std::unique_ptr<Services::LocalServices> services_;
    std::unique_ptr<Services::AdOverlay> overlay_;  ///< destroyed first: it draws for services_
    bool quit_ = false;
};
