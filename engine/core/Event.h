#pragma once
// Event<Args...>: listeners run in subscription order. A listener added during a dispatch takes
// effect from the next dispatch; one removed (or whose owner is destroyed) during a dispatch is
// not called again, not even later in the same dispatch.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

struct EventToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    /// Subscribes fn; the token removes it.
    EventToken Add(Listener fn) { return Insert(nullptr, std::move(fn)); }
    /// Subscribes fn on behalf of owner; it is dropped once owner is destroyed.
    EventToken Add(Object* owner, Listener fn) { return Insert(owner, std::move(fn)); }
    void Remove(EventToken token) {
        for (auto* list : {&listeners_, &added_})
            for (Entry& e : *list)
                if (e.token == token.id) e.removed = true;
        Compact();
    }
    void RemoveAll() {
        for (Entry& e : listeners_) e.removed = true;
        added_.clear();
        Compact();
    }
    void Invoke(Args... args) {
        ++depth_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!Live(listeners_[i])) continue;
            // Listeners added now go to added_, so listeners_ never reallocates under this call.
            listeners_[i].fn(args...);
        }
        --depth_;
        Compact();
    }
    size_t listenerCount() const {
        size_t n = 0;
        for (const Entry& e : listeners_) n += Live(e) ? 1 : 0;
        for (const Entry& e : added_) n += Live(e) ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        uint64_t token;
        Listener fn;
        RefBase owner;
        bool hasOwner;
        bool removed;
    };
    static bool Live(const Entry& e) { return !e.removed && (!e.hasOwner || e.owner.GetObject()); }
    EventToken Insert(Object* owner, Listener fn) {
        Entry e{++nextToken_, std::move(fn), RefBase(owner), owner != nullptr, false};
        (depth_ > 0 ? added_ : listeners_).push_back(std::move(e));
        return EventToken{nextToken_};
    }
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(listeners_, [](const Entry& e) { return !Live(e); });
        for (Entry& e : added_)
            if (Live(e)) listeners_.push_back(std::move(e));
        added_.clear();
    }
    std::vector<Entry> listeners_;
    std::vector<Entry> added_;
    uint64_t nextToken_ = 0;
    int depth_ = 0;
};

}  // namespace Engine
