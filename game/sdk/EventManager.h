#pragma once
// The keyed event bus: per EventKey one combined callback, to which handlers of one signature
// are added and from which they are removed; a trigger calls every handler of its key with up to
// three arguments. A handler (or a trigger) whose signature differs from the one the key already
// holds is refused with a line in the log: nothing is called with arguments it does not take.
// Once a key's last handler is removed the key holds no signature any more.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/Event.h"
#include "engine/core/Log.h"

enum class EventKey : int32_t {
    EventIsKic = 0,
    EventOpenbuttonBoxCollider = 1,
    EventChangeBtnType = 2,
    EventRefreshBg = 3,
    EventHideAni = 4,
};

/// The key's name, for the log.
const char* EventKeyName(EventKey key);

class EventManager {
public:
    /// The one bus of the game.
    static EventManager& eventInstance();

    /// Adds a handler to `key`; an empty token when its signature differs from the key's.
    template <class... Args>
    Engine::EventToken AddEventListener(EventKey key,
                                        std::type_identity_t<std::function<void(Args...)>> handler,
                                        Engine::Object* owner = nullptr) {
        static_assert(sizeof...(Args) <= 3, "a keyed event carries at most three arguments");
        auto* event = Slot<Args...>(key, true, "handler");
        if (!event) return {};
        return owner ? event->Add(owner, std::move(handler)) : event->Add(std::move(handler));
    }

    template <class... Args>
    void RemoveEventListener(EventKey key, Engine::EventToken token) {
        auto* event = Slot<Args...>(key, false, "removal");
        if (!event) return;
        event->Remove(token);
        if (event->listenerCount() == 0 && depth_ == 0) slots_.erase(key);
    }

    /// Calls every handler of `key`; nothing when it has none.
    template <class... Args>
    void TriggerEvent(EventKey key, Args... args) {
        static_assert(sizeof...(Args) <= 3, "a keyed event carries at most three arguments");
        auto* event = Slot<Args...>(key, false, "trigger");
        if (!event) return;
        ++depth_;
        event->Invoke(args...);
        --depth_;
    }

    /// Handlers held for `key`.
    size_t HandlerCount(EventKey key) const;
    /// Drops every handler (a test's fresh start).
    void Clear() { slots_.clear(); }

private:
    struct Held {
        std::type_index signature;
        std::shared_ptr<void> event;  // an Engine::Event of that signature
        size_t (*count)(const void*);
    };

    template <class... Args>
    Engine::Event<Args...>* Slot(EventKey key, bool create, const char* what) {
        using E = Engine::Event<Args...>;
        const std::type_index signature = typeid(void (*)(Args...));
        auto it = slots_.find(key);
        // A key whose handlers all went (removed, or their owners destroyed) takes a new signature.
        if (it != slots_.end() && create && depth_ == 0 &&
            it->second.count(it->second.event.get()) == 0) {
            slots_.erase(it);
            it = slots_.end();
        }
        if (it == slots_.end()) {
            if (!create) return nullptr;
            auto event = std::make_shared<E>();
            it = slots_
                     .emplace(key, Held{signature, event,
                                        [](const void* e) {
                                            return static_cast<const E*>(e)->listenerCount();
                                        }})
                     .first;
        }
        if (it->second.signature != signature) {
            Engine::Log::Warning(
                std::string("EventManager: ") + what + " for " + EventKeyName(key) +
                " refused: its arguments differ from those of the handlers the key holds");
            return nullptr;
        }
        return static_cast<E*>(it->second.event.get());
    }

    std::map<EventKey, Held> slots_;
    int depth_ = 0;
};
