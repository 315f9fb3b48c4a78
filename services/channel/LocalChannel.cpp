/*
 * Plays the channel SDK locally: advertisements, statistics, dialogs, legal pages and quitting.
 * Open decides at once what happens to a request, but results go through pending_ and reach the
 * game's callback later. One full-screen advertisement at a time lives in fullScreen_ with its
 * callback and end timer, and FinishFullScreen clears all three. Banners and natives sit in shown_
 * until Close, and natives that are not ready yet sit in waiting_. Statistics go through Stat to
 * the trace and the SQLite store, while dialogs and pages go to presenter_ when there is one.
 */
#include "services/channel/LocalChannel.h"

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace Services {

using Engine::Trace;

namespace {

const char* ResultMessage(ChannelAdResult r) {
    switch (r) {
        case ChannelAdResult::Earned: return "completed";
        case ChannelAdResult::Skipped: return "closed before the end";
        case ChannelAdResult::Failed: return "failed to play";
        case ChannelAdResult::NotReady: return "not ready";
    }
    return "";
}

// Null arguments leave their key out, so an "open" record without a result is the request and one
// with a result is its outcome.
void ChannelRecord(const char* op, const std::string* placement = nullptr, const int* result = nullptr) {
    if (!Trace::Enabled()) return;
    Trace::Record r = {{"op", op}};
    if (placement) r["placement"] = *placement;
    if (result) r["result"] = *result;
    Trace::Emit("channel", std::move(r));
}

// These kinds compete for the single fullScreen_ slot; the others are listed in shown_ and can
// coexist.
bool FullScreenKind(ChannelAdKind k) { return k == ChannelAdKind::Rewarded || k == ChannelAdKind::Interstitial; }

}  // namespace

// With fromLevel 3 and every 2, levels 3, 5 and 7 open while 2 and 4 do not. Testing every <= 1
// first also keeps a zero out of the modulo.
bool LevelGate::Opens(int level) const {
    if (level < fromLevel) return false;
    return every <= 1 || (level - fromLevel) % every == 0;
}

LocalChannel::LocalChannel(ChannelConfig config, const std::string& analyticsPath)
    : config_(std::move(config)), startTicks_(NowTicks()) {
    if (!analyticsPath.empty()) {
        std::string error;
        // The game must run without its statistics store (a full disk, a read-only data dir);
        // the trace still receives every event.
        if (!analytics_.Open(analyticsPath, error)) Engine::Log::Warning(error + "; statistics are not stored");
    }
}

LocalChannel::~LocalChannel() = default;

// Callbacks still held or queued are dropped without being called. With startTicks_ at 0,
// readiness delays count from tick zero of the clock. The analytics store stays open, so later
// events keep the same session number.
void LocalChannel::OnWorldReset() {
    pending_.Clear();
    fullScreen_.reset();
    fullScreenCallback_ = {};
    fullScreenEnd_ = 0;
    shown_.clear();
    waiting_.clear();
    startTicks_ = 0;
}

// Returns a pointer into config_, or null for an unknown placement; callers must check it.
const ChannelPlacement* LocalChannel::Find(const std::string& placement) const {
    auto it = config_.placements.find(placement);
    return it == config_.placements.end() ? nullptr : &it->second;
}

// The delay's end is inclusive: with readyAfterSeconds 10 the placement is ready from exactly ten
// seconds after startTicks_. It ignores fullScreen_, which Open and IsReady check themselves.
bool LocalChannel::ReadyNow(const ChannelPlacement& p) const {
    return !config_.noAds && p.ready && NowTicks() >= startTicks_ + SecondsToTicks(p.readyAfterSeconds);
}

std::vector<ShownAd> LocalChannel::Shown() const {
    std::vector<ShownAd> out;
    for (const Display& d : shown_) out.push_back(d.ad);
    return out;
}

// ---- ads ----------------------------------------------------------------------------------------

void LocalChannel::Report(const std::string& placement, ChannelAdResult result, std::string message,
                          ChannelAdCallback cb) {
    // Queued even with no delay, so the callback never runs inside the Open or Close that caused
    // it. Everything is captured by value because the caller's strings may be gone by then. The
    // outcome is traced even when there is no callback.
    pending_.After(0, [placement, result, message = std::move(message), cb = std::move(cb)] {
        const int code = static_cast<int>(result);
        ChannelRecord("open", &placement, &code);
        if (cb) cb(code, ChannelAdInfo{placement, message});
    });
}

void LocalChannel::Open(const std::string& placement, ChannelAdCallback onResult) {
    ChannelRecord("open", &placement);
    const ChannelPlacement* p = Find(placement);
    if (!p) {
        Engine::Log::Warning("channel: no advertisement placement '" + placement + "'");
        Report(placement, ChannelAdResult::NotReady, "unknown placement", std::move(onResult));
        return;
    }
    if (!ReadyNow(*p)) {
        Report(placement, ChannelAdResult::NotReady, ResultMessage(ChannelAdResult::NotReady), std::move(onResult));
        return;
    }
    // Handled before the fullScreen_ check, so a banner or native can open while a full-screen
    // advertisement shows. The callback is not a sign of opening: it is kept with the display and
    // reported from Close.
    if (!FullScreenKind(p->kind)) {
        Show(placement, p->kind == ChannelAdKind::Banner, ScreenRect{}, std::move(onResult));
        return;
    }
    if (fullScreen_) {
        Report(placement, ChannelAdResult::NotReady, "another advertisement is showing", std::move(onResult));
        return;
    }
    // A failing advertisement never takes the fullScreen_ slot and reports without waiting out its
    // seconds.
    if (p->ending == AdEnding::Failed) {
        Report(placement, ChannelAdResult::Failed, ResultMessage(ChannelAdResult::Failed), std::move(onResult));
        return;
    }
    const int64_t now = NowTicks();
    fullScreen_ = FullScreenAd{placement, p->kind == ChannelAdKind::Rewarded, now, now + SecondsToTicks(p->seconds),
                               p->ending};
    fullScreenCallback_ = std::move(onResult);
    // Failed has already returned above, so whatever is not Earned here counts as Skipped.
    const ChannelAdResult result = p->ending == AdEnding::Earned ? ChannelAdResult::Earned : ChannelAdResult::Skipped;
    fullScreenEnd_ = pending_.After(p->seconds, [this, result] {
        // This timer is the one now firing, so its id is cleared to keep FinishFullScreen from
        // cancelling it.
        fullScreenEnd_ = 0;
        FinishFullScreen(result, ResultMessage(result));
    });
}

void LocalChannel::FinishFullScreen(ChannelAdResult result, const std::string& message) {
    // The timer, the player and the game can each end the advertisement; the first one wins and
    // later calls stop here, so the result is reported once.
    if (!fullScreen_) return;
    if (fullScreenEnd_) pending_.Cancel(fullScreenEnd_);
    fullScreenEnd_ = 0;
    // Copied before the reset destroys the advertisement that owns the string.
    const std::string placement = fullScreen_->placement;
    fullScreen_.reset();
    ChannelAdCallback cb = std::move(fullScreenCallback_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    fullScreenCallback_ = {};
    Report(placement, result, message, std::move(cb));
}

void LocalChannel::PlayerClosesFullScreen() {
    if (!fullScreen_) return;
    // Watched to the end is the only way to earn; the countdown decides, not the button.
    const bool watched = NowTicks() >= fullScreen_->endTicks;
    ChannelAdResult result = ChannelAdResult::Skipped;
    if (watched && fullScreen_->ending == AdEnding::Earned) result = ChannelAdResult::Earned;
    FinishFullScreen(result, ResultMessage(result));
}

// Keeps at most one display per placement; asking again for one already shown only moves it to the
// new rect.
void LocalChannel::Show(const std::string& placement, bool banner, const ScreenRect& rect, ChannelAdCallback onClosed) {
    for (Display& d : shown_)
        if (d.ad.placement == placement) {
            d.ad.rect = rect;
            return;
        }
    shown_.push_back({ShownAd{placement, banner, rect}, std::move(onClosed)});
}

bool LocalChannel::IsReady(const std::string& placement) {
    const ChannelPlacement* p = Find(placement);
    // While a full-screen advertisement shows, Open refuses another one; "ready" must not
    // promise what Open would then refuse.
    if (p && FullScreenKind(p->kind) && fullScreen_) return false;
    // An unknown placement is simply not ready; unlike Open, this logs no warning.
    return p && ReadyNow(*p);
}

// Answers from the placement's kind and level gate without consulting ReadyNow, so Open can still
// report NotReady after a true here.
bool LocalChannel::IsOpenedAtLevel(const std::string& placement, int level) {
    const ChannelPlacement* p = Find(placement);
    if (!p || config_.noAds) return false;
    if (p->kind == ChannelAdKind::Rewarded) return true;
    return p->gate.Opens(level);
}

void LocalChannel::OpenNative(const ScreenRect& rect, const std::string& placement) {
    ChannelRecord("openNative", &placement);
    const ChannelPlacement* p = Find(placement);
    if (!p || p->kind != ChannelAdKind::Native) {
        Engine::Log::Warning("channel: no native advertisement placement '" + placement + "'");
        return;
    }
    // When not ready, the request is dropped and nothing is queued; OpenNativeWhenReady is the
    // call that waits.
    if (ReadyNow(*p)) Show(placement, false, rect, {});
}

void LocalChannel::OpenNativeWhenReady(const ScreenRect& rect, const std::string& placement) {
    ChannelRecord("openNativeWhenReady", &placement);
    const ChannelPlacement* p = Find(placement);
    if (!p || p->kind != ChannelAdKind::Native) {
        Engine::Log::Warning("channel: no native advertisement placement '" + placement + "'");
        return;
    }
    if (ReadyNow(*p)) {
        Show(placement, false, rect, {});
        return;
    }
    // One wait per placement: a repeated request cancels the earlier timer, and its rect replaces
    // the old one below.
    auto old = waiting_.find(placement);
    if (old != waiting_.end() && old->second.show) pending_.Cancel(old->second.show);
    // A show id of 0 means no timer. A placement that configuration keeps from ever being ready is
    // still recorded as waiting, until Close or a world reset removes it.
    Waiting w{rect, 0};
    if (!config_.noAds && p->ready) {
        // Only time can be what is missing here, so the wait is positive: with a start at 0, a
        // delay of 10 s and the clock at 4 s, it is 6 s.
        const double wait = TicksToSeconds(startTicks_ + SecondsToTicks(p->readyAfterSeconds) - NowTicks());
        w.show = pending_.After(wait, [this, placement] {
            auto it = waiting_.find(placement);
            if (it == waiting_.end()) return;
            // Copied before the erase, which destroys the entry holding it.
            const ScreenRect r = it->second.rect;
            waiting_.erase(it);
            Show(placement, false, r, {});
        });
    }
    waiting_[placement] = w;
}

// A placement may be full-screen, waiting or shown, so all three places are searched; finding
// nothing is harmless.
void LocalChannel::Close(const std::string& placement) {
    ChannelRecord("close", &placement);
    // Closing from the game yields Skipped even when the time has run out, unlike the player's
    // close button.
    if (fullScreen_ && fullScreen_->placement == placement)
        FinishFullScreen(ChannelAdResult::Skipped, "closed by the game");
    if (auto it = waiting_.find(placement); it != waiting_.end()) {
        if (it->second.show) pending_.Cancel(it->second.show);
        waiting_.erase(it);
    }
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Display& d) { return d.ad.placement == placement; });
    if (it != shown_.end()) {
        // Taken out first, because erasing the entry would destroy the callback.
        ChannelAdCallback cb = std::move(it->onClosed);
        shown_.erase(it);
        // Closing a banner or native is its normal end, hence the Earned code. Without a callback
        // no outcome is queued or traced.
        if (cb) Report(placement, ChannelAdResult::Earned, "closed", std::move(cb));
    }
}

// ---- statistics ---------------------------------------------------------------------------------

void LocalChannel::Stat(const char* api, const std::string* level, const std::string* extra, const std::string* name,
                        const StatParams* params) {
    // Null arguments mark fields the event does not have. `r` is the full trace record, while
    // `stored` becomes only the params column: a finish of level "3" with extra "x" stores both
    // keys, and the api goes into its own column.
    Trace::Record r = {{"api", api}};
    Trace::Record stored = Trace::Record::object();
    if (level) {
        r["level"] = *level;
        stored["level"] = *level;
    }
    if (extra) {
        r["extra"] = *extra;
        stored["extra"] = *extra;
    }
    if (name) r["name"] = *name;
    if (params) {
        Trace::Record dict = Trace::Record::object();
        // A key the game wrote twice keeps its last value.
        for (const auto& [k, v] : *params) dict[k] = v;
        r["params"] = dict;
        stored = std::move(dict);
    } else if (name) {
        // JSON null is written as the text "null", which satisfies the NOT NULL column and stays
        // distinct from the {} of an empty dictionary.
        stored = nullptr;
    }
    // Emitted before the store is checked, so the trace gets the event even when no store is open.
    if (Trace::Enabled()) Trace::Emit("stat", r);
    if (!analytics_.IsOpen()) return;
    std::string error;
    // The replace handler substitutes invalid UTF-8 in the game's strings, where the default one
    // would throw. An indent of -1 keeps the text on one line.
    const std::string text = stored.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A failed write costs this one event: it is logged and not retried.
    if (!analytics_.Append(api, name ? *name : std::string(), text, TicksToSeconds(NowTicks()), error))
        Engine::Log::Warning(error);
}

void LocalChannel::LevelStarted(const std::string& level) { Stat("levelStart", &level, nullptr, nullptr, nullptr); }
void LocalChannel::LevelFinished(const std::string& level, const std::string& extra) {
    Stat("levelFinish", &level, &extra, nullptr, nullptr);
}
void LocalChannel::LevelFailed(const std::string& level, const std::string& extra) {
    Stat("levelFail", &level, &extra, nullptr, nullptr);
}
void LocalChannel::Custom(const std::string& name) { Stat("custom", nullptr, nullptr, &name, nullptr); }
void LocalChannel::Custom(const std::string& name, const StatParams& params) {
    Stat("custom", nullptr, nullptr, &name, &params);
}

// ---- pay, core, tool, bridge ----------------------------------------------------------------------

void LocalChannel::OpenExitDialog() {
    ChannelRecord("exitDialog");
    // Without a presenter the trace record is the only effect.
    if (presenter_) presenter_->ShowExitDialog();
}

void LocalChannel::OpenMoreGames() {
    ChannelRecord("moreGames");
    if (presenter_) presenter_->ShowMoreGames();
}

void LocalChannel::OpenLegal(const char* op, const char* title, const std::string& file) {
    ChannelRecord(op);
    if (!presenter_) return;
    std::string error;
    // An empty path means the file could not be resolved, with the reason in `error`; the page is
    // then not opened at all.
    const std::string path = Engine::Assets::Resolve(Engine::Assets::Root(), file, error);
    if (path.empty()) {
        Engine::Log::Warning("channel: " + std::string(title) + ": " + error);
        return;
    }
    presenter_->ShowLegalPage(title, path);
}

// The title is both the page's heading argument and the label in the warning when the file is not
// found.
void LocalChannel::OpenPrivacyPolicy() { OpenLegal("privacy", "隐私政策", config_.privacyPolicy); }
void LocalChannel::OpenUserAgreement() { OpenLegal("userAgreement", "用户协议", config_.userAgreement); }

void LocalChannel::QuitApplication() {
    ChannelRecord("quit");
    // Quitting is left to the installed handler; with none set, the request is only traced.
    if (quitHandler_) quitHandler_();
}

void LocalChannel::CallActivityFunction(const std::string& function) {
    // The trace records only that a call happened, without the function's name.
    ChannelRecord("bridge");
    // There is no Android activity on a desktop; the log keeps the function's name.
    Engine::Log::Info("channel bridge: activity function '" + function + "' (no Android side here)");
}

}  // namespace Services
