#pragma once
// UiEvent: what a button click or a toggle change calls. Content binds handlers by name:
//
//   "onClick": [ { "target": { "ref": "ui", "component": "UiManager" }, "method":
//   "OnClickPlayButton" },
//                { "target": { "ref": "ui", "component": "UiManager" }, "method": "BgFadeChange",
//                "arg": 0.7 } ]
//
// A handler that takes an argument gets "arg" when given, else the event's own value (a
// toggle's new state). Code adds listeners with AddListener; copies keep the bound calls only.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldCodec.h"

namespace Engine {

/// One scene-bound call: a handler registered under `method` on the target's type.
struct PersistentCall {
    Ref<Component> target;
    std::string method;
    nlohmann::json arg;  ///< null when not given
    /// Runs the call; false with `error` when the target is gone or the handler fails.
    bool Invoke(const nlohmann::json* eventArg, std::string& error) const;
};

template <class... Args>
class UiEvent {
public:
    std::vector<PersistentCall> calls;

    UiEvent() = default;
    UiEvent(const UiEvent& o) : calls(o.calls) {}
    UiEvent& operator=(const UiEvent& o) {
        calls = o.calls;
        return *this;
    }

    EventToken AddListener(std::function<void(Args...)> fn) {
        return listeners_.Add(std::move(fn));
    }
    EventToken AddListener(Object* owner, std::function<void(Args...)> fn) {
        return listeners_.Add(owner, std::move(fn));
    }
    void RemoveListener(EventToken token) { listeners_.Remove(token); }
    void RemoveAllListeners() { listeners_.RemoveAll(); }
    /// Runs the bound calls in order, then the code listeners.
    void Invoke(Args... args);

private:
    Event<Args...> listeners_;
};

namespace detail {
void ReportFailedCall(const PersistentCall& call, const std::string& error);
template <class... Args>
nlohmann::json EventArgument(Args... args) {
    if constexpr (sizeof...(Args) == 0)
        return nullptr;
    else
        return nlohmann::json(args...);
}
bool ReadPersistentCall(PersistentCall& call, const nlohmann::json& j, bool eventHasValue,
                        ReadContext& ctx, std::string& error);
}  // namespace detail

template <class... Args>
void UiEvent<Args...>::Invoke(Args... args) {
    const nlohmann::json value = detail::EventArgument(args...);
    // The list may change under a handler (a scene load); walk a copy.
    const std::vector<PersistentCall> now = calls;
    for (const PersistentCall& c : now) {
        std::string error;
        if (!c.Invoke(sizeof...(Args) ? &value : nullptr, error))
            detail::ReportFailedCall(c, error);
    }
    listeners_.Invoke(args...);
}

template <class... Args>
struct FieldCodec<UiEvent<Args...>> {
    static bool Read(UiEvent<Args...>& v, const nlohmann::json& j, ReadContext& ctx,
                     std::string& error) {
        if (!j.is_array()) {
            error =
                "expected a list of {\"target\": {\"ref\": id, \"component\": Type}, \"method\": "
                "name}";
            return false;
        }
        v.calls.assign(j.size(), {});
        for (size_t i = 0; i < j.size(); ++i) {
            std::string e;
            if (!detail::ReadPersistentCall(v.calls[i], j[i], sizeof...(Args) > 0, ctx, e)) {
                error = "[" + std::to_string(i) + "]: " + e;
                return false;
            }
        }
        return true;
    }
    static nlohmann::json Write(const UiEvent<Args...>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const PersistentCall& c : v.calls) {
            nlohmann::json o{{"target", FieldCodec<Ref<Component>>::Write(c.target)},
                             {"method", c.method}};
            if (!c.arg.is_null()) o["arg"] = c.arg;
            a.push_back(std::move(o));
        }
        return a;
    }
    static void VisitRefs(UiEvent<Args...>& v, const std::function<void(RefBase&)>& fn) {
        for (PersistentCall& c : v.calls) fn(c.target);
    }
};

}  // namespace Engine
