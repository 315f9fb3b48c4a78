#include "game/sdk/EventContrl.h"

#include "engine/core/Trace.h"

void EventContrl::Event(const std::string& type, const std::string& level) {
    using Engine::Trace;
    if (type == "start") Trace::Emit("stat", {{"api", "levelStart"}, {"level", level}});
    else if (type == "fail") Trace::Emit("stat", {{"api", "levelFail"}, {"level", level}, {"extra", "0"}});
    else if (type == "final") Trace::Emit("stat", {{"api", "levelFinish"}, {"level", level}, {"extra", "0"}});
}

void EventContrl::Event(const std::string& name, const std::map<std::string, std::string>& parameters) {
    Engine::Trace::Record params = Engine::Trace::Record::object();
    for (const auto& [k, v] : parameters) params[k] = v;
    Engine::Trace::Emit("stat", {{"api", "custom"}, {"name", name}, {"params", params}});
}

void EventContrl::Event(const std::string& name) {
    Engine::Trace::Emit("stat", {{"api", "custom"}, {"name", name}});
}
