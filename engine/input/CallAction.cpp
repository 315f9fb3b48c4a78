// The script action "call": runs a scene-bound handler, by component type and registered name,
// on the one live instance of that type ("Type.Method"), or on the instance on one object
// ("Path/To/Object:Type.Method"), with "arg" when the handler takes one. The tester's back door.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/input/Script.h"

namespace Engine {
namespace {

// A "call" text resolved into its parts. The type and handler pointers are looked up, not owned,
// and both are set once ParseTarget has returned true.
struct CallTarget {
    std::string path;  ///< empty: the one live instance anywhere
    const TypeInfo* type = nullptr;
    const HandlerInfo* handler = nullptr;
};

// Splits the text at the last colon, then at the first dot, and looks both names up:
// "UI/Menu:GameManager.StartLevel" gives the path "UI/Menu", the type "GameManager" and the method
// "StartLevel". On failure `out` may be partly filled, so callers drop it.
bool ParseTarget(const std::string& text, CallTarget& out, std::string& error) {
    std::string rest = text;
    // Searching from the end lets an object path contain colons of its own.
    if (auto colon = rest.rfind(':'); colon != std::string::npos) {
        out.path = rest.substr(0, colon);
        rest = rest.substr(colon + 1);
        if (out.path.empty()) {
            error = "\"call\" has an empty object path before ':'";
            return false;
        }
    }
    const auto dot = rest.find('.');
    // Refuses a missing dot and an empty name on either side of it, so the lookups below get two
    // non-empty names.
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) {
        error = "\"call\" must read \"Type.Method\" or \"Path/To/Object:Type.Method\", not \"" + text + "\"";
        return false;
    }
    const std::string typeName = rest.substr(0, dot), method = rest.substr(dot + 1);
    out.type = TypeRegistry::Find(typeName);
    if (!out.type) {
        error = "\"call\": no component type \"" + typeName + "\"";
        return false;
    }
    out.handler = out.type->FindHandler(method);
    if (!out.handler) {
        error = "\"call\": " + typeName + " has no handler \"" + method + "\"";
        return false;
    }
    return true;
}

// Runs while the script is parsed, so a wrong type or method name fails the load before any action
// plays. Whether a matching instance exists can only be told at play time, in Execute.
bool Validate(const nlohmann::json& action, std::string& error) {
    const nlohmann::json& v = action["call"];
    if (!v.is_string()) {
        error = "\"call\" must be a string such as \"GameManager.StartLevel\"";
        return false;
    }
    CallTarget target;
    if (!ParseTarget(v.get<std::string>(), target, error)) return false;
    if (target.handler->takesArgument != action.contains("arg")) {
        error = "\"call\": " + v.get<std::string>() +
                (target.handler->takesArgument ? " needs an \"arg\"" : " takes no \"arg\"");
        return false;
    }
    return true;
}

// Parses the text again, since nothing is kept from Validate. A call that cannot be made is logged
// and the script goes on.
void Execute(const nlohmann::json& action) {
    const std::string text = action["call"].get<std::string>();
    CallTarget target;
    std::string error;
    if (!ParseTarget(text, target, error)) {
        Log::Error("script " + error);
        return;
    }
    std::vector<Component*> found;
    auto collect = [&](const GameObject* obj) {
        for (Component* c : obj->components())
            if (target.type->isInstance && target.type->isInstance(c)) found.push_back(c);
    };
    if (!target.path.empty()) {
        if (GameObject* obj = GameObject::Find(target.path)) collect(obj);
    } else {
        // Objects inactive in the hierarchy are skipped, so they neither receive the call nor make
        // it ambiguous.
        for (GameObject* obj : World::SceneObjects())
            if (obj->activeInHierarchy()) collect(obj);
    }
    // Exactly one match is required. A path that finds no object also ends here with zero matches,
    // and a named object holding two components of the type gives two.
    if (found.size() != 1) {
        Log::Error("script call \"" + text + "\": " +
                   (found.empty() ? std::string("no live ") + target.type->name
                                  : std::to_string(found.size()) + " live instances; name one with \"Path:" +
                                        target.type->name + "." + target.handler->name + "\""));
        return;
    }
    const nlohmann::json* arg = action.contains("arg") ? &action["arg"] : nullptr;
    if (!target.handler->call(found[0], arg, error)) Log::Error("script call \"" + text + "\": " + error);
}

// The constructor runs during static initialisation, so the action is registered before main
// begins.
struct Registration {
    Registration() { Script::RegisterAction("call", Validate, Execute); }
};
const Registration registration;

}  // namespace
}  // namespace Engine
