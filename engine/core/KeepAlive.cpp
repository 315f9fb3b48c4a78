/*
 * A process-wide map links each key to the component that holds it. Awake claims the key or
 * destroys the newcomer's object, and OnDestroy gives the key up.
 */
#include "engine/core/KeepAlive.h"

#include <map>

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

namespace {
std::map<std::string, Ref<KeepAlive>>& Survivors() {
    static std::map<std::string, Ref<KeepAlive>> m;
    return m;
}
std::string KeyOf(const KeepAlive& k) { return k.key.empty() ? k.name() : k.key; }
}  // namespace

void KeepAlive::Awake() {
    auto& m = Survivors();
    std::string k = KeyOf(*this);
    auto it = m.find(k);
    if (it != m.end() && it->second && it->second.Get() != this) {
        // A survivor already lives: this copy must not wake anything else.
        DestroyImmediate(gameObject());
        return;
    }
    // Also replaces an entry whose reference has gone empty.
    m[k] = this;
    DontDestroyOnLoad(gameObject());
}

void KeepAlive::OnDestroy() {
    auto& m = Survivors();
    auto it = m.find(KeyOf(*this));
    // Only the registered holder erases the entry, so a destroyed duplicate leaves the survivor's
    // claim in place.
    if (it != m.end() && it->second.RawObject() == this) m.erase(it);
}

void KeepAlive::ResetAll() { Survivors().clear(); }

UPFLOAT_REGISTER(KeepAlive, "KeepAlive") { t.Field("key", &KeepAlive::key); }

}  // namespace Engine
