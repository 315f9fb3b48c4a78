// The script action "call": runs a scene-bound handler by component type and registered name,
// the tester's back door into the running game.
//
//   {"at": 1.0, "call": "GameManager.StartLevel"}                  the one live GameManager
//   {"at": 1.0, "call": "Canvas/Menu:Ui_Menu.OnClickPlay"}         the one on that object
//   {"at": 1.0, "call": "GameManager.SetLevel", "arg": 4}          a handler with one argument
//
// The type, the handler and whether it takes an argument are checked when the script is read;
// which object answers is only known when the action runs, so that is reported to the log then.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Script.h"

namespace Engine {

namespace {

struct CallTarget {
    std::string path;  // empty: the one live instance anywhere
    std::string type;
    std::string method;
};

bool ParseTarget(const std::string& text, CallTarget& out) {
    const size_t colon = text.rfind(':');
    const std::string typeAndMethod = colon == std::string::npos ? text : text.substr(colon + 1);
    out.path = colon == std::string::npos ? std::string() : text.substr(0, colon);
    // Type names may hold dots themselves ("Quillmoor.SoundManager"); the method never does.
    const size_t dot = typeAndMethod.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == typeAndMethod.size()) return false;
    if (colon != std::string::npos && out.path.empty()) return false;
    out.type = typeAndMethod.substr(0, dot);
    out.method = typeAndMethod.substr(dot + 1);
    return true;
}

void Instances(GameObject* obj, const TypeInfo& type, std::vector<Component*>& out) {
    for (size_t i = 0, n = obj->componentCount(); i < n; ++i) {
        Component* c = obj->componentAt(i);
        if (!c->IsDestroyed() && type.isInstance && type.isInstance(c)) out.push_back(c);
    }
}

bool Validate(const nlohmann::json& action, std::string& error) {
    const nlohmann::json& v = action["call"];
    CallTarget t;
    if (!v.is_string() || !ParseTarget(v.get<std::string>(), t)) {
        error = "\"call\" must be \"Type.Method\" or \"Path/To/Object:Type.Method\"";
        return false;
    }
    const TypeInfo* type = TypeRegistry::Find(t.type);
    if (!type) {
        error = "call \"" + v.get<std::string>() + "\": unknown component type \"" + t.type + "\"";
        return false;
    }
    const HandlerInfo* h = type->FindHandler(t.method);
    if (!h) {
        error = "call \"" + v.get<std::string>() + "\": " + t.type + " has no handler \"" +
                t.method + "\"";
        return false;
    }
    const bool hasArg = action.contains("arg");
    if (h->takesArgument && !hasArg) {
        error = "call \"" + v.get<std::string>() + "\": " + t.type + "." + t.method +
                " takes an argument; add \"arg\"";
        return false;
    }
    if (!h->takesArgument && hasArg) {
        error = "call \"" + v.get<std::string>() + "\": " + t.type + "." + t.method +
                " takes no argument";
        return false;
    }
    std::string argError;
    if (hasArg && h->check && !h->check(action["arg"], argError)) {
        error = "call \"" + v.get<std::string>() + "\": \"arg\": " + argError;
        return false;
    }
    return true;
}

void Execute(const nlohmann::json& action) {
    const std::string text = action["call"].get<std::string>();
    CallTarget t;
    ParseTarget(text, t);
    const TypeInfo* type = TypeRegistry::Find(t.type);
    const HandlerInfo* h = type ? type->FindHandler(t.method) : nullptr;
    if (!h) return;  // checked when the script was read
    const std::string what = "script call \"" + text + "\": ";

    std::vector<Component*> found;
    if (!t.path.empty()) {
        GameObject* obj = GameObject::FindByPath(t.path);
        if (!obj) {
            Log::Error(what + "no object at \"" + t.path + "\"");
            return;
        }
        Instances(obj, *type, found);
        if (found.empty()) {
            Log::Error(what + "\"" + t.path + "\" has no " + t.type);
            return;
        }
        found.resize(1);
    } else {
        for (GameObject* obj : World::SceneObjects())
            if (!obj->IsDestroyed()) Instances(obj, *type, found);
        if (found.empty()) {
            Log::Error(what + "no live " + t.type);
            return;
        }
        if (found.size() > 1) {
            std::string paths;
            for (Component* c : found)
                paths += (paths.empty() ? "\"" : ", \"") + c->gameObject()->Path() + "\"";
            Log::Error(what + std::to_string(found.size()) + " live " + t.type + " (" + paths +
                       "); name one as \"Path/To/Object:" + t.type + "." + t.method + "\"");
            return;
        }
    }
    std::string error;
    const nlohmann::json* arg = action.contains("arg") ? &action["arg"] : nullptr;
    if (!h->call(found[0], arg, error)) Log::Error(what + "\"arg\": " + error);
}

struct Registration {
    Registration() { Script::RegisterAction("call", Validate, Execute, true); }
};
const Registration registration;

}  // namespace

}  // namespace Engine
