#pragma once
// Keeps its object alive across scene loads. The first instance of a key registers itself and
// marks its root object to survive; a later instance of the same key destroys its own object, so
// a scene that also carries a copy can be started on its own.
#include <string>

#include "engine/core/Component.h"

namespace Engine {

class KeepAlive : public Component {
public:
    /// Which survivor this is; empty means the object's name.
    std::string key;

    void Awake() override;
    void OnDestroy() override;
    /// Forgets every registered survivor (tests).
    static void ResetAll();
};

}  // namespace Engine
