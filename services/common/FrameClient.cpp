#include "services/common/FrameClient.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Services {

namespace {

std::vector<FrameClient*>& Clients() {
    static std::vector<FrameClient*> clients;
    return clients;
}

template <class Fn>
void ForEachClient(Fn&& fn) {
    // A client may create or destroy clients from its callbacks; walk a snapshot and skip the
    // ones that left meanwhile. The snapshot's buffer is kept, so a steady frame allocates
    // nothing; a walk started from inside a walk takes a copy of its own.
    static std::vector<FrameClient*> buffer;
    static bool walking = false;
    std::vector<FrameClient*> nested;
    std::vector<FrameClient*>& snapshot = walking ? nested : buffer;
    const bool outer = !walking;
    walking = true;
    snapshot.assign(Clients().begin(), Clients().end());
    for (FrameClient* c : snapshot)
        if (std::find(Clients().begin(), Clients().end(), c) != Clients().end()) fn(*c);
    if (outer) walking = false;
}

struct Hooks {
    Hooks() {
        Engine::World::AddHook(Engine::Stage::FrameBegin, [] { ForEachClient([](FrameClient& c) { c.OnFrameBegin(); }); });
        Engine::World::AddHook(Engine::Stage::Reset, [] { ForEachClient([](FrameClient& c) { c.OnWorldReset(); }); });
    }
};
const Hooks hooks;

}  // namespace

FrameClient::FrameClient() { Clients().push_back(this); }
FrameClient::~FrameClient() { std::erase(Clients(), this); }

int64_t NowTicks() { return Engine::Time::unscaledTicks; }
int64_t SecondsToTicks(double seconds) {
    return static_cast<int64_t>(std::llround(std::max(0.0, seconds) * Engine::Time::TicksPerSecond));
}
double TicksToSeconds(int64_t ticks) { return static_cast<double>(ticks) / Engine::Time::TicksPerSecond; }

PendingEvents::Id PendingEvents::After(double seconds, std::function<void()> fn) {
    const int frame = Engine::Time::frameCount + (delivering_ ? 0 : 1);
    items_.push_back({++nextId_, NowTicks() + SecondsToTicks(seconds), frame, std::move(fn)});
    return nextId_;
}

void PendingEvents::Cancel(Id id) {
    std::erase_if(items_, [id](const Item& i) { return i.id == id; });
}

bool PendingEvents::IsPending(Id id) const {
    return std::any_of(items_.begin(), items_.end(), [id](const Item& i) { return i.id == id; });
}

void PendingEvents::Clear() { items_.clear(); }

void PendingEvents::Deliver() {
    const int64_t now = NowTicks();
    const int frame = Engine::Time::frameCount;
    delivering_ = true;
    // Callbacks that keep scheduling immediate callbacks (zero durations in a test's settings)
    // must not hold the frame forever: the rest waits for the next frame.
    for (int round = 0; round < 1000; ++round) {
        auto due = items_.end();
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (it->dueTicks > now || it->notBeforeFrame > frame) continue;
            if (due == items_.end() || it->dueTicks < due->dueTicks) due = it;
        }
        if (due == items_.end()) break;
        std::function<void()> fn = std::move(due->fn);
        items_.erase(due);
        fn();
    }
    delivering_ = false;
}

}  // namespace Services
