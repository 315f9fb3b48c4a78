/*
 * Holds the bus's single instance, built on first use, and the parts that need no template
 * arguments: key names for the log and the handler count.
 */
#include "game/sdk/EventManager.h"

const char* EventKeyName(EventKey key) {
    switch (key) {
        case EventKey::EventIsKic:
            return "EventIsKic";
        case EventKey::EventOpenbuttonBoxCollider:
            return "EventOpenbuttonBoxCollider";
        case EventKey::EventChangeBtnType:
            return "EventChangeBtnType";
        case EventKey::EventRefreshBg:
            return "EventRefreshBg";
        case EventKey::EventHideAni:
            return "EventHideAni";
    }
    return "an unknown key";
}

EventManager& EventManager::eventInstance() {
    static EventManager bus;
    return bus;
}

size_t EventManager::HandlerCount(EventKey key) const {
    auto it = slots_.find(key);
    // The event is held as a void pointer, so the function stored beside it casts back to the real
    // type.
    return it == slots_.end() ? 0 : it->second.count(it->second.event.get());
}
