#pragma once
// The stand-ins' link to the frame: what an SDK owes the game is delivered on the main thread at
// the start of a frame, never inside the call that caused it, as a phone's SDKs do.
#include <cstdint>
#include <functional>
#include <vector>

namespace Services {

/// A stand-in that is told when a frame begins and when the world is reset. Registers itself
/// for its whole life; several may live at once (tests).
class FrameClient {
public:
    FrameClient();
    virtual ~FrameClient();
    FrameClient(const FrameClient&) = delete;
    FrameClient& operator=(const FrameClient&) = delete;

    /// Start of a frame (after input is read): deliver what is due.
    virtual void OnFrameBegin() = 0;
    /// World::Reset: the clock restarts at 0, so drop what was scheduled on the old clock.
    virtual void OnWorldReset() = 0;
};

/// Unscaled ticks since start: advertisements and SDK timers run while the game is frozen.
int64_t NowTicks();
/// Seconds as unscaled ticks, rounded to the nearest tick.
int64_t SecondsToTicks(double seconds);
double TicksToSeconds(int64_t ticks);

/// Callbacks due at an unscaled time, run in due order (then in the order they were added) at
/// the start of the first frame that begins at or after that time. One scheduled from game code
/// runs at the earliest at the next frame's start; one scheduled by a callback that is being
/// delivered may run in the same delivery, after it (an advertisement's end and its closing
/// events arrive together).
class PendingEvents {
public:
    using Id = uint64_t;

    /// Runs fn once `seconds` of unscaled time have passed (0: at the next frame's start).
    Id After(double seconds, std::function<void()> fn);
    void Cancel(Id id);
    bool IsPending(Id id) const;
    void Clear();
    /// Runs every due callback; callbacks may schedule or cancel others.
    void Deliver();
    size_t size() const { return items_.size(); }

private:
    struct Item {
        Id id;
        int64_t dueTicks;
        int notBeforeFrame;
        std::function<void()> fn;
    };
    std::vector<Item> items_;
    Id nextId_ = 0;
    bool delivering_ = false;
};

}  // namespace Services
