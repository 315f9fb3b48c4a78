#pragma once
// The distribution channel's SDK as the game sees it: its advertisements, statistics, exit and
// "more games" dialogs, legal pages, the identity of the build and the Android side. Each module
// is one process-wide object of the SDK; Services::Channel() hands out the one installed.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "services/common/ScreenRect.h"

namespace Services {

/// What an opened advertisement ended with; 0 is the only value that grants a reward.
enum class ChannelAdResult : int {
    Earned = 0,    ///< watched to the end (a rewarded video grants its reward)
    Skipped = 1,   ///< closed before the end
    Failed = 2,    ///< could not be played
    NotReady = 3,  ///< nothing to show at that placement (unknown, not loaded, ads off, busy)
};

/// The information record that comes with a result; the game ignores it.
struct ChannelAdInfo {
    std::string placement;
    std::string message;
};

/// Called once, later (at the start of a frame), with the result as an integer.
using ChannelAdCallback = std::function<void(int result, const ChannelAdInfo& info)>;

/// String keys and values of a custom statistics event, in the order the game wrote them.
using StatParams = std::vector<std::pair<std::string, std::string>>;

class ChannelAds {
public:
    virtual ~ChannelAds() = default;
    /// Opens the advertisement at a placement; `onResult`, when given, is called once, later.
    virtual void Open(const std::string& placement, ChannelAdCallback onResult = {}) = 0;
    /// Whether an advertisement can be shown at the placement now; answered at once.
    virtual bool IsReady(const std::string& placement) = 0;
    /// Whether a level-gated placement is to be opened at this level number; answered at once.
    virtual bool IsOpenedAtLevel(const std::string& placement, int level) = 0;
    /// Shows a native advertisement laid out inside `rect`, if one is ready now.
    virtual void OpenNative(const ScreenRect& rect, const std::string& placement) = 0;
    /// Shows a native advertisement inside `rect` as soon as one is available.
    virtual void OpenNativeWhenReady(const ScreenRect& rect, const std::string& placement) = 0;
    /// Whatever is shown (or waiting to be shown) at the placement goes away; harmless when
    /// nothing is.
    virtual void Close(const std::string& placement) = 0;
};

class ChannelStatistics {
public:
    virtual ~ChannelStatistics() = default;
    virtual void LevelStarted(const std::string& level) = 0;
    virtual void LevelFinished(const std::string& level, const std::string& extra) = 0;
    virtual void LevelFailed(const std::string& level, const std::string& extra) = 0;
    /// A named event without parameters.
    virtual void Custom(const std::string& name) = 0;
    /// A named event with a dictionary of parameters (which may be empty).
    virtual void Custom(const std::string& name, const StatParams& params) = 0;
};

class ChannelPay {
public:
    virtual ~ChannelPay() = default;
    /// Whether the channel brings its own quit confirmation.
    virtual bool SupportsOwnExitDialog() = 0;
    virtual void OpenExitDialog() = 0;
    virtual void OpenMoreGames() = 0;
};

class ChannelCore {
public:
    virtual ~ChannelCore() = default;
    virtual std::string ChannelName() = 0;
    virtual std::string ProjectId() = 0;
    virtual void OpenPrivacyPolicy() = 0;
    virtual void OpenUserAgreement() = 0;
};

class ChannelTool {
public:
    virtual ~ChannelTool() = default;
    /// Ends the application (cleanly: after the current frame).
    virtual void QuitApplication() = 0;
};

class ChannelBridge {
public:
    virtual ~ChannelBridge() = default;
    /// Runs a function of the Android activity by name.
    virtual void CallActivityFunction(const std::string& function) = 0;
};

class ChannelSdk {
public:
    virtual ~ChannelSdk() = default;
    virtual ChannelAds& Ads() = 0;
    virtual ChannelStatistics& Statistics() = 0;
    virtual ChannelPay& Pay() = 0;
    virtual ChannelCore& Core() = 0;
    virtual ChannelTool& Tool() = 0;
    virtual ChannelBridge& Bridge() = 0;
};

}  // namespace Services
