/*
 * Checks a JSON list of timed actions, turns it into events sorted by tick and plays them into
 * Input. Parse keeps nothing until the whole list has passed; Start or StartAt then makes this the
 * script that the frame hook advances, ahead of Input's own hook, so pushed events are applied in
 * the same frame. Advance takes the due events in order: pointer, key and text events become Push
 * calls, custom ones go to their registered executor, and a drag presses the pointer and is
 * carried on by AdvanceDrags. Positions stay in reference pixels until they are pushed.
 */
#include "engine/input/Script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace Engine {

namespace {
struct CustomAction {
    Script::Validator validate;
    Script::Executor execute;
    bool takesArg = false;
};
// A function-local static, created on first use, so other source files can register from their own
// static initialisers whichever of them runs first.
std::map<std::string, CustomAction>& Custom() {
    static std::map<std::string, CustomAction> m;
    return m;
}

// The one script the frame hook plays. It is not owned, so a playing script must be stopped before
// it is destroyed.
Script* activeScript = nullptr;

struct Hooks {
    Hooks() {
        World::AddHook(Stage::FrameBegin, [] {
            if (activeScript) activeScript->Advance();
        }, -200);
    }
};
const Hooks hooks;


// Writes x and y only on success; `what` is the field name used in the message.
bool ReadPoint(const nlohmann::json& j, float& x, float& y, std::string& error, const char* what) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        error = std::string("\"") + what + "\" must be [x, y] in reference pixels";
        return false;
    }
    const double dx = j[0].get<double>(), dy = j[1].get<double>();
    constexpr double kMax = std::numeric_limits<float>::max();
    // Checked as doubles before the casts: 1e39 is a valid JSON number but lies beyond the range
    // of a float.
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::fabs(dx) > kMax || std::fabs(dy) > kMax) {
        error = std::string("\"") + what + "\" must be finite";
        return false;
    }
    x = static_cast<float>(dx);
    y = static_cast<float>(dy);
    return true;
}

// Typed text is what a keyboard's text input gives: no control characters. The editing keys are
// "key" actions ("backspace", "return").
bool ReadText(const nlohmann::json& j, std::string& error) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) {
        error = "\"text\" must be the text typed, such as \"12\"";
        return false;
    }
    // Read as unsigned, so the bytes of multi-byte UTF-8 characters, all 0x80 or above, pass
    // instead of turning negative and falling below 0x20.
    for (unsigned char c : j.get_ref<const std::string&>())
        if (c < 0x20 || c == 0x7F) {
            error = "\"text\" holds a control character; type Backspace or Return with "
                    "{\"key\": \"backspace\"} or {\"key\": \"return\"}";
            return false;
        }
    return true;
}

// Rounds to the nearest tick, so a product that comes out just under a whole number is not cut
// down to the tick before.
int64_t ToTicks(double seconds) { return std::llround(seconds * static_cast<double>(Time::TicksPerSecond)); }

// Each axis scales on its own: on a 540x1920 screen x = 540 becomes 270 while y stays as it is.
Vector2 ToScreen(float x, float y) {
    return {x * static_cast<float>(Screen::width) / Script::ReferenceWidth,
            y * static_cast<float>(Screen::height) / Script::ReferenceHeight};
}
}  // namespace

void Script::RegisterAction(const std::string& key, Validator validate, Executor execute,
                            bool takesArg) {
    // Registering a key a second time replaces its first entry.
    Custom()[key] = {std::move(validate), std::move(execute), takesArg};
}

bool Script::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "script '" + path + "': cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, error);
}

bool Script::Parse(const std::string& text, const std::string& sourceName, std::string& error) {
    // Cleared first and refilled only at the very end, so a script that fails a check leaves this
    // object empty rather than with the old actions or half of the new ones.
    events_.clear();
    drags_.clear();
    lastTicks_ = 0;
    next_ = 0;
    const std::string where = "script '" + sourceName + "'";
    nlohmann::json j;
    if (std::string e; !JsonText::Parse(text, j, e)) {
        error = where + ": " + e;
        return false;
    }
    if (!j.is_array()) {
        error = where + ": expected a list of actions";
        return false;
    }
    std::vector<Event> out;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& a = j[i];
        const std::string at = where + ": action " + std::to_string(i);
        if (!a.is_object()) {
            error = at + ": expected an object such as {\"at\": 1.0, \"tap\": [540, 960]}";
            return false;
        }
        if (!a.contains("at") || !a["at"].is_number()) {
            error = at + ": missing \"at\" (seconds)";
            return false;
        }
        double t = a["at"].get<double>();
        if (!std::isfinite(t) || t < 0 || t > MaxSeconds) {
            error = at + ": \"at\" must be a time from 0 to 1e7 seconds";
            return false;
        }
        std::vector<std::string> kinds;
        for (auto& [k, v] : a.items())
            if (k != "at" && k != "arg") kinds.push_back(k);
        if (kinds.empty()) {
            error = at + ": no action besides \"at\"";
            return false;
        }
        // "seconds" belongs to drag; anything else besides the action itself is unknown.
        std::string kind = kinds[0];
        // A "seconds" beside "drag" counts as a second action and fails here; the length of a drag
        // is read from inside the "drag" object.
        if (kinds.size() > 1) {
            error = at + ": more than one action (" + kinds[0] + ", " + kinds[1] + ")";
            return false;
        }
        const auto& v = a[kind];
        int64_t ticks = ToTicks(t);
        std::string e;
        if (kind == "tap" || kind == "down" || kind == "move" || kind == "up") {
            float x, y;
            if (!ReadPoint(v, x, y, e, kind.c_str())) {
                error = at + ": " + e;
                return false;
            }
            if (kind == "tap") {
                // Both halves of a tap carry the same tick. Input holds the release back, so the
                // game sees the press in one frame and the lift in the next.
                out.push_back({ticks, 0, x, y, {}, {}});
                out.push_back({ticks, 2, x, y, {}, {}});
            } else {
                out.push_back({ticks, kind == "down" ? 0 : (kind == "move" ? 1 : 2), x, y, {}, {}});
            }
        } else if (kind == "drag") {
            float fx, fy, tx, ty;
            if (!v.is_object() || !v.contains("from") || !v.contains("to")) {
                error = at + ": \"drag\" needs \"from\" and \"to\"";
                return false;
            }
            if (!ReadPoint(v["from"], fx, fy, e, "from") || !ReadPoint(v["to"], tx, ty, e, "to")) {
                error = at + ": " + e;
                return false;
            }
            double secs = 0.3;
            if (v.contains("seconds")) {
                if (!v["seconds"].is_number() || v["seconds"].get<double>() < 0 ||
                    v["seconds"].get<double>() > MaxSeconds) {
                    error = at + ": \"seconds\" of a drag must be from 0 to 1e7";
                    return false;
                }
                secs = v["seconds"].get<double>();
            }
            for (auto& [k, unused] : v.items())
                if (k != "from" && k != "to" && k != "seconds") {
                    error = at + ": unknown drag field \"" + k + "\"";
                    return false;
                }
            // The drag is stored as a single event with its start, end and length; its moves are
            // worked out during play.
            Event drag{ticks, 5, fx, fy, {}, {}};
            drag.toX = tx;
            drag.toY = ty;
            drag.span = ToTicks(secs);
            out.push_back(std::move(drag));
        } else if (kind == "key") {
            if (!v.is_string() || KeyFromName(v.get<std::string>()) == KeyCode::None) {
                error = at + ": \"key\" must name a key such as \"escape\" or \"space\"";
                return false;
            }
            // Stored by name and looked up again in Advance; the check above ensures that the name
            // gives a real key.
            out.push_back({ticks, 3, 0, 0, v.get<std::string>(), {}});
        } else if (kind == "text") {
            if (!ReadText(v, e)) {
                error = at + ": " + e;
                return false;
            }
            out.push_back({ticks, 6, 0, 0, v.get<std::string>(), {}});
        } else {
            auto it = Custom().find(kind);
            if (it == Custom().end()) {
                // This list only picks the message, so that a known action nobody has registered
                // is told apart from a misspelt one.
                static const char* const planned[] = {"call", "click", "tapWorld", "dragWorld"};
                bool known = std::find_if(std::begin(planned), std::end(planned),
                                          [&](const char* p) { return kind == p; }) != std::end(planned);
                error = at + (known ? ": action \"" + kind + "\" is not available in this build"
                                    : ": unknown action \"" + kind + "\"");
                return false;
            }
            if (it->second.validate && !it->second.validate(a, e)) {
                error = at + ": " + e;
                return false;
            }
            // Keeps the whole action object, since the executor reads its own fields from it.
            out.push_back({ticks, 4, 0, 0, kind, a});
        }
        if (a.contains("arg")) {
            auto custom = Custom().find(kind);
            if (custom == Custom().end() || !custom->second.takesArg) {
                error = at + ": \"" + kind + "\" takes no \"arg\"";
                return false;
            }
        }
    }
    // Must be stable: actions at the same time play in file order, and the down of a tap stays
    // ahead of its up.
    std::stable_sort(out.begin(), out.end(), [](const Event& x, const Event& y) { return x.ticks < y.ticks; });
    // A drag counts up to its end, so one at 1.0 lasting 0.3 seconds gives 1.3. It may outlast
    // actions that start later, hence the maximum over all events.
    for (const Event& e : out) lastTicks_ = std::max(lastTicks_, e.ticks + e.span);
    events_ = std::move(out);
    return true;
}

void Script::Start() {
    StartAt(0);
}

// Does not rewind next_, so starting again after Stop goes on with the first unplayed action; only
// Parse goes back to the beginning. A script that was playing before loses its place in the frame
// hook to this one.
void Script::StartAt(int64_t originTicks) {
    origin_ = originTicks;
    active_ = true;
    activeScript = this;
}

void Script::Stop() {
    active_ = false;
    // Checked so that stopping a script that has since been replaced leaves the newer one playing.
    if (activeScript == this) activeScript = nullptr;
}

double Script::lastActionSeconds() const {
    // Counted from the script's own time 0; the origin given to StartAt is not added.
    return static_cast<double>(lastTicks_) / Time::TicksPerSecond;
}

void Script::Advance() {
    if (!active_) return;
    // Loops over everything due, so a long frame plays several events in a row. next_ moves on
    // before an event runs, so an executor that asks for pending does not count its own action.
    while (next_ < events_.size() && origin_ + events_[next_].ticks <= Time::unscaledTicks) {
        const Event& e = events_[next_++];
        // Suppose a drag ends at 1.3 and a "down" follows at 1.31 within the same frame: the
        // release must be queued before the new press, or it would end that press instead. Passing
        // false leaves out the in-between moves.
        AdvanceDrags(e.ticks, false);  // a drag ending before this action lets go first
        switch (e.kind) {
            case 0: Input::PushPointerDown(ToScreen(e.x, e.y)); break;
            case 1: Input::PushPointerMove(ToScreen(e.x, e.y)); break;
            case 2: Input::PushPointerUp(ToScreen(e.x, e.y)); break;
            case 3: Input::PushKeyTap(KeyFromName(e.key)); break;
            case 6: Input::PushText(e.key); break;
            case 4: {
                auto it = Custom().find(e.key);
                // Looked up at play time, so the executor registered last for this key is the one
                // that runs.
                if (it != Custom().end() && it->second.execute) it->second.execute(e.action);
                break;
            }
            case 5:
                Input::PushPointerDown(ToScreen(e.x, e.y));
                drags_.push_back(e);
                // The press already stands for the starting point, so the first move comes one
                // frame into the drag.
                drags_.back().nextMove = Time::FrameTicks;
                break;
        }
    }
    AdvanceDrags(Time::unscaledTicks, true);
}

void Script::AdvanceDrags(int64_t now, bool move) {
    // A move a frame at the drag's latest frame mark, then a move to the end and the release.
    for (Event& d : drags_) {
        // A drag of zero length ends in this branch, so the division by span below never meets 0.
        if (d.ticks + d.span <= now) {
            Input::PushPointerMove(ToScreen(d.toX, d.toY));
            Input::PushPointerUp(ToScreen(d.toX, d.toY));
            // No parsed drag has a negative span, so -1 marks this one for removal after the loop;
            // erasing it here would disturb the iteration.
            d.span = -1;
        } else if (move && d.ticks + d.nextMove <= now) {
            // Integer division rounds down to a whole frame mark, and marks already passed are
            // skipped. At 2.5 frames into a 10-frame drag this gives 2 frames and f = 0.2, so x
            // from 100 to 600 is pushed as 200 and the next move is due at 3 frames.
            const int64_t at = (now - d.ticks) / Time::FrameTicks * Time::FrameTicks;
            const float f =
                static_cast<float>(static_cast<double>(at) / static_cast<double>(d.span));
            Input::PushPointerMove(ToScreen(d.x + (d.toX - d.x) * f, d.y + (d.toY - d.y) * f));
            d.nextMove = at + Time::FrameTicks;
        }
    }
    std::erase_if(drags_, [](const Event& d) { return d.span < 0; });
}

}  // namespace Engine
