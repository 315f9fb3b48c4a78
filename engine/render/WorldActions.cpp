// The script actions that aim at the world: {"tapWorld": [x, y, z]} and
// {"dragWorld": {"from": [x, y, z], "to": [x, y, z], "seconds": 0.3}}. The points are projected
// through the main camera when the action runs, so a script names what it touches, not where the
// camera happened to show it when the script was written.
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Script.h"

namespace Engine {

namespace {

// A drag in progress. `start` is an absolute tick, while `span` and `nextMove` count from it; a
// negative `span` marks a finished drag for removal.
struct Drag {
    int64_t start, span;
    Vector2 from, to;
    int64_t nextMove;
};
std::vector<Drag>& Drags() {
    static std::vector<Drag> d;
    return d;
}

// Checks a point when the script is read, so that Point can convert it later without checks of its
// own.
bool ReadWorldPoint(const nlohmann::json& j, const char* what, std::string& error) {
    if (!j.is_array() || j.size() != 3) {
        error = std::string("\"") + what + "\" must be a world point [x, y, z]";
        return false;
    }
    // The limit is float's, not double's: 1e39 is a finite double but does not fit the floats that
    // Point makes.
    for (const auto& v : j)
        if (!v.is_number() || !std::isfinite(v.get<double>()) ||
            std::fabs(v.get<double>()) > std::numeric_limits<float>::max()) {
            error = std::string("\"") + what + "\" must be a world point of three finite numbers";
            return false;
        }
    return true;
}

// Expects JSON that ReadWorldPoint has accepted.
Vector3 Point(const nlohmann::json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

/// Screen pixels of a world point through the main camera, or false (logged) when it cannot be
/// seen.
bool Project(Vector3 world, const char* action, Vector2& out) {
    Camera* cam = Camera::main();
    if (!cam) {
        Log::Warning(std::string("script: ") + action + " skipped: there is no camera");
        return false;
    }
    // Only the depth decides here; x and y are passed on even when they lie outside the screen.
    Vector3 s = cam->WorldToScreenPoint(world);
    if (s.z <= 0) {
        Log::Warning(std::string("script: ") + action + " skipped: the point is behind the camera");
        return false;
    }
    out = {s.x, s.y};
    return true;
}

// Pushes every move that is due by now, one per FrameTicks, catching up if several are. A drag
// spanning three frames moves to 1/3 and 2/3 of the way, then to its end, where the pointer is
// released.
void AdvanceDrags() {
    auto& drags = Drags();
    for (Drag& d : drags) {
        // The strict bound leaves the end point to the block below, and keeps a zero span away
        // from the division.
        while (d.nextMove < d.span && d.start + d.nextMove <= Time::unscaledTicks) {
            float f = static_cast<float>(d.nextMove) / static_cast<float>(d.span);
            Input::PushPointerMove(d.from + (d.to - d.from) * f);
            d.nextMove += Time::FrameTicks;
        }
        if (d.start + d.span <= Time::unscaledTicks) {
            Input::PushPointerMove(d.to);
            Input::PushPointerUp(d.to);
            d.span = -1;
        }
    }
    // Finished drags are erased after the loop, since erasing inside it would invalidate the
    // iteration.
    std::erase_if(drags, [](const Drag& d) { return d.span < 0; });
}

// Registers both actions and their hooks from its constructor. Each action has a check, which
// reports errors in the script, and a runner, which relies on that check having passed.
struct Actions {
    Actions() {
        Script::RegisterAction(
            "tapWorld",
            [](const nlohmann::json& a, std::string& error) {
                return ReadWorldPoint(a["tapWorld"], "tapWorld", error);
            },
            [](const nlohmann::json& a) {
                Vector2 p;
                if (!Project(Point(a["tapWorld"]), "tapWorld", p)) return;
                // Press and release are pushed together, so a tap leaves nothing to advance later.
                Input::PushPointerDown(p);
                Input::PushPointerUp(p);
            });
        Script::RegisterAction(
            "dragWorld",
            [](const nlohmann::json& a, std::string& error) {
                const auto& v = a["dragWorld"];
                // Both keys must be known to exist before the lookups below, as indexing a const
                // JSON object by a missing key is undefined.
                if (!v.is_object() || !v.contains("from") || !v.contains("to")) {
                    error = "\"dragWorld\" needs \"from\" and \"to\" world points";
                    return false;
                }
                // Rejecting other keys makes a misspelt "seconds" an error instead of a silent
                // default duration.
                for (auto& [k, unused] : v.items())
                    if (k != "from" && k != "to" && k != "seconds") {
                        error = "unknown dragWorld field \"" + k + "\"";
                        return false;
                    }
                if (v.contains("seconds") &&
                    (!v["seconds"].is_number() || v["seconds"].get<double>() < 0 ||
                     v["seconds"].get<double>() > Script::MaxSeconds)) {
                    error = "\"seconds\" of a dragWorld must be from 0 to 1e7";
                    return false;
                }
                return ReadWorldPoint(v["from"], "from", error) &&
                       ReadWorldPoint(v["to"], "to", error);
            },
            [](const nlohmann::json& a) {
                const auto& v = a["dragWorld"];
                Vector2 from, to;
                // Both ends are projected before the press, so a failure leaves no pointer held
                // down. The path is then fixed in pixels, and later camera movement does not bend
                // it.
                if (!Project(Point(v["from"]), "dragWorld", from) ||
                    !Project(Point(v["to"]), "dragWorld", to))
                    return;
                double secs = v.contains("seconds") ? v["seconds"].get<double>() : 0.3;
                int64_t span = std::llround(secs * static_cast<double>(Time::TicksPerSecond));
                Input::PushPointerDown(from);
                // The press already stands at `from`, so the first move is due one frame later.
                Drags().push_back({Time::unscaledTicks, span, from, to, Time::FrameTicks});
                // A drag of 0 seconds has a span of 0 and is completed by this call, without
                // waiting for the next frame.
                AdvanceDrags();
            });
        // After the script's own actions (-200), before input is applied (-100).
        World::AddHook(
            Stage::FrameBegin, [] { AdvanceDrags(); }, -150);
        // Drags still running at a reset are forgotten, so they push no more moves afterwards.
        World::AddHook(Stage::Reset, [] { Drags().clear(); });
    }
};
// Constructing this object during static initialisation does the registering; nothing needs to
// call it.
const Actions actions;

}  // namespace

}  // namespace Engine
