/*
 * Loads game object templates through the asset loader; the overload without an error argument
 * wraps the other and logs a null result together with its path.
 */
#include "engine/serial/Resources.h"

#include <typeinfo>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

GameObject* Resources::Load(const std::string& path) {
    std::string error;
    GameObject* t = Load(path, error);
    if (!t) Log::Error("Resources.Load(\"" + path + "\"): " + error);
    return t;
}

GameObject* Resources::Load(const std::string& path, std::string& error) {
    return Assets::Load<GameObject>(path, error);
}

}  // namespace Engine
