/*
 * Checks event calls when content is read and runs them by handler name when they are invoked.
 * ReadPersistentCall fills a call from JSON and refuses unknown types, unknown handlers and
 * arguments that do not match, so such mistakes show up at load. Invoke finds the handler again
 * from the live target on each call, and returns false with a reason when the target or handler is
 * gone.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

namespace Engine {

namespace {
const TypeInfo* TypeOf(const Component* c) {
    // A component without type info of its own is looked up by its dynamic C++ type.
    if (c->typeInfo()) return c->typeInfo();
    return TypeRegistry::Find(std::type_index(typeid(*c)));
}
}  // namespace

bool PersistentCall::Invoke(const nlohmann::json* eventArg, std::string& error) const {
    Component* c = target.Get();
    if (!c) {
        error = "its target was destroyed";
        return false;
    }
    const TypeInfo* type = TypeOf(c);
    const HandlerInfo* h = type ? type->FindHandler(method) : nullptr;
    if (!h) {
        error = "no handler \"" + method + "\" on " +
                (type ? type->name : std::string("an unregistered type"));
        return false;
    }
    const nlohmann::json* given = nullptr;
    // An argument fixed in content wins over the event's value. A handler that takes none is
    // passed null even when the event carries a value.
    if (h->takesArgument) given = !arg.is_null() ? &arg : eventArg;
    return h->call(c, given, error);
}

namespace detail {

void ReportFailedCall(const PersistentCall& call, const std::string& error) {
    Log::Warning("UI event: call of \"" + call.method + "\" skipped: " + error);
}

bool ReadPersistentCall(PersistentCall& call, const nlohmann::json& j, bool eventHasValue,
                        ReadContext& ctx, std::string& error) {
    if (!j.is_object() || !j.contains("target") || !j.contains("method") ||
        !j["method"].is_string()) {
        error = "expected {\"target\": {\"ref\": id, \"component\": Type}, \"method\": name}";
        return false;
    }
    for (auto& [key, unused] : j.items())
        if (key != "target" && key != "method" && key != "arg") {
            error = "unknown field \"" + key + "\"";
            return false;
        }
    const nlohmann::json& t = j["target"];
    if (!t.is_object() || !t.contains("component") || !t["component"].is_string()) {
        error =
            "\"target\" must name the component whose handler runs: {\"ref\": id, \"component\": "
            "Type}";
        return false;
    }
    const std::string typeName = t["component"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        error = "unknown component type \"" + typeName + "\"";
        return false;
    }
    call.method = j["method"].get<std::string>();
    const HandlerInfo* h = type->FindHandler(call.method);
    if (!h) {
        error = typeName + " has no handler \"" + call.method + "\"";
        return false;
    }
    // A missing "arg" and an explicit null mean the same: use the event's value.
    call.arg = j.contains("arg") ? j["arg"] : nlohmann::json();
    if (!h->takesArgument && !call.arg.is_null()) {
        error = typeName + "." + call.method + " takes no argument";
        return false;
    }
    // Invoke would have nothing to pass here, so the call is refused at load.
    if (h->takesArgument && call.arg.is_null() && !eventHasValue) {
        error = typeName + "." + call.method + " needs an \"arg\"";
        return false;
    }
    std::string e;
    // The method and argument are already stored by now, so a caller that gets false must discard
    // the half-filled call.
    if (!FieldCodec<Ref<Component>>::Read(call.target, t, ctx, e)) {
        error = "target: " + e;
        return false;
    }
    return true;
}

}  // namespace detail
}  // namespace Engine
