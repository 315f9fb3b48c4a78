// The script action "aim": what a player does to put a tool to work at a world point.
//
//   {"at": 1.0, "aim": {"tool": "up", "at": [x, y, z], "seconds": 0.4}}
//
// Drag scheme: press on the tool's button, drag to the screen point whose offset ray (one eighth
// of the screen height above the finger) meets the world point, release there after `seconds`.
// Select scheme: tap the tool's button (unless that tool is already in hand, since a second tap
// would put it down), then tap the point `seconds` later. The points are projected when the
// action runs, and the drag's end follows the point while the camera moves, so a solution names
// what it aims at. A tool without a live button is logged and nothing is pressed.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Script.h"
#include "engine/physics/Collider.h"
#include "game/balloons/BalloonManager.h"
#include "game/balloons/OnPointerDownEvent.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;

struct Aim {
    ToolType tool;
    Vector3 target;
    bool select;
    int64_t start, span;
    Vector2 from;
    int64_t next;  ///< ticks after start of the next pointer event
};

std::vector<Aim>& Aims() {
    static std::vector<Aim> a;
    return a;
}

bool ToolFromName(const std::string& text, ToolType& out) {
    for (int i = 0; i < ToolCount; ++i) {
        std::string name = ToolName(static_cast<ToolType>(i));
        std::string lower = text;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == name) {
            out = static_cast<ToolType>(i);
            return true;
        }
    }
    return false;
}

Engine::Camera* AimCamera() {
    if (BalloonManager::I && BalloonManager::I->cam) return BalloonManager::I->cam;
    return Engine::Camera::main();
}

bool Project(Vector3 world, Vector2& out) {
    Engine::Camera* cam = AimCamera();
    if (!cam) return false;
    const Vector3 s = cam->WorldToScreenPoint(world);
    if (s.z <= 0) return false;
    out = {s.x, s.y};
    return true;
}

/// Screen point of the live button carrying `tool`, or false when there is none in view.
bool ButtonPoint(ToolType tool, Vector2& out) {
    for (Engine::GameObject* obj : Engine::GameObject::FindGameObjectsWithTag("button")) {
        if (!obj->activeInHierarchy()) continue;
        auto* button = obj->GetComponent<OnPointerDownEvent>();
        auto* collider = obj->GetComponent<Engine::Collider>();
        if (!button || button->dr != tool || !collider || !collider->isActiveAndEnabled()) continue;
        if (Project(collider->worldCenter(), out)) return true;
    }
    return false;
}

/// Where the finger goes so that the drag scheme's offset ray meets `world`.
bool FingerFor(Vector3 world, Vector2& out) {
    if (!Project(world, out)) return false;
    out.y -= static_cast<float>(BalloonManager::OffsetPixels(Engine::Screen::height));
    return true;
}

void Advance() {
    const int64_t now = Engine::Time::unscaledTicks;
    for (Aim& a : Aims()) {
        Vector2 to;
        if (a.select) {
            if (a.start + a.span > now) continue;
            if (Project(a.target, to)) {
                Engine::Input::PushPointerDown(to);
                Engine::Input::PushPointerUp(to);
            } else {
                Engine::Log::Warning("script: aim: the target point is behind the camera");
            }
            a.span = -1;
            continue;
        }
        if (!FingerFor(a.target, to)) {
            Engine::Log::Warning("script: aim: the target point is behind the camera; released");
            Engine::Input::PushPointerUp(a.from);
            a.span = -1;
            continue;
        }
        while (a.next < a.span && a.start + a.next <= now) {
            const float f = static_cast<float>(a.next) / static_cast<float>(a.span);
            Engine::Input::PushPointerMove(a.from + (to - a.from) * f);
            a.next += Engine::Time::FrameTicks;
        }
        if (a.start + a.span <= now) {
            Engine::Input::PushPointerMove(to);
            Engine::Input::PushPointerUp(to);
            a.span = -1;
        }
    }
    std::erase_if(Aims(), [](const Aim& a) { return a.span < 0; });
}

bool Validate(const nlohmann::json& action, std::string& error) {
    const auto& v = action["aim"];
    if (!v.is_object() || !v.contains("tool") || !v.contains("at")) {
        error = "\"aim\" needs \"tool\" and \"at\", e.g. {\"tool\": \"up\", \"at\": [0, 1, 0]}";
        return false;
    }
    for (auto& [k, unused] : v.items())
        if (k != "tool" && k != "at" && k != "seconds") {
            error = "unknown aim field \"" + k + "\"";
            return false;
        }
    ToolType tool;
    if (!v["tool"].is_string() || !ToolFromName(v["tool"].get<std::string>(), tool)) {
        error = "\"tool\" of an aim must be \"left\", \"up\", \"right\", \"down\" or \"bomb\"";
        return false;
    }
    const auto& at = v["at"];
    if (!at.is_array() || at.size() != 3 ||
        !std::all_of(at.begin(), at.end(), [](const nlohmann::json& n) {
            // Read as floats: a coordinate past their range would not survive the conversion.
            return n.is_number() && std::fabs(n.get<double>()) <= std::numeric_limits<float>::max();
        })) {
        error = "\"at\" of an aim must be a world point [x, y, z]";
        return false;
    }
    if (v.contains("seconds") && (!v["seconds"].is_number() || !(v["seconds"].get<double>() >= 0) ||
                                  !(v["seconds"].get<double>() <= Engine::Script::MaxSeconds))) {
        error = "\"seconds\" of an aim must be from 0 to 1e7";
        return false;
    }
    return true;
}

void Execute(const nlohmann::json& action) {
    const auto& v = action["aim"];
    Aim a{};
    ToolFromName(v["tool"].get<std::string>(), a.tool);
    a.target = {v["at"][0].get<float>(), v["at"][1].get<float>(), v["at"][2].get<float>()};
    a.select = BalloonManager::IsSelectScheme();
    const double seconds = v.contains("seconds") ? v["seconds"].get<double>() : 0.4;
    a.span = std::llround(seconds * static_cast<double>(Engine::Time::TicksPerSecond));
    a.start = Engine::Time::unscaledTicks;
    a.next = Engine::Time::FrameTicks;
    const std::string tool = ToolName(a.tool);
    if (!ButtonPoint(a.tool, a.from)) {
        Engine::Log::Error("script: aim: no live tool button carries the tool " + tool +
                           "; nothing was pressed");
        return;
    }
    if (a.select) {
        // A tap is a press and, a frame later, a release: the second tap waits for both.
        a.span = std::max<int64_t>(a.span, 2 * Engine::Time::FrameTicks);
        const BalloonManager* bm = BalloonManager::I;
        if (!bm || !bm->isToolSellected || bm->currentToolType != a.tool) {
            Engine::Input::PushPointerDown(a.from);
            Engine::Input::PushPointerUp(a.from);
        }
    } else {
        Engine::Input::PushPointerDown(a.from);
    }
    Aims().push_back(a);
    Advance();
}

struct Actions {
    Actions() {
        Engine::Script::RegisterAction("aim", Validate, Execute);
        // After the script's own actions (-200), before input is applied (-100).
        Engine::World::AddHook(
            Engine::Stage::FrameBegin, [] { Advance(); }, -150);
        Engine::World::AddHook(Engine::Stage::Reset, [] { Aims().clear(); });
    }
};
const Actions actions;

}  // namespace
