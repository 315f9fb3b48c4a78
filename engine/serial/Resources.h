#pragma once
// Templates by resource path: Resources::Load("Levels/L1") is the template at
// assets/Resources/Levels/L1.json, loaded once and cached. Templates never wake; copy them with
// Object::Instantiate.
#include <string>

namespace Engine {

class GameObject;

class Resources {
public:
    /// The template at `path`, or null after logging the fault (a missing file, bad content, a
    /// path leaving assets/Resources/).
    static GameObject* Load(const std::string& path);
    /// The template at `path`, or null with `error` set.
    static GameObject* Load(const std::string& path, std::string& error);
};

}  // namespace Engine
