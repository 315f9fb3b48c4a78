#pragma once
// Scenes and templates from JSON content (comments allowed).
//
// A scene file is {"objects": [object, ...]}; a template file (assets/Resources/<path>.json) is
// one object, its root. An object:
//
//   { "name": "Hole", "id": "hole", "tag": "Finish", "layer": 0,   // layer: number or name
//     "active": true,
//     "transform": { "position": [0, -3.5, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1] },
//     "components": [ { "type": "SphereCollider", "radius": 0.6, "isTrigger": true },
//                     { "type": "LevelEndHole", "enabled": true, "suckManager": { "ref": "suck" } } ],
//     "children": [ ... ] }
//
// Every key is optional; rotation is Euler degrees. A component's keys besides "type" and
// "enabled" are its registered fields. An unknown key, type or field is a fault, never skipped.
//
// Ids and references. "id" names an object within its file (unique there, no "/"). A reference
// {"ref": "id"} (or {"ref": "id", "component": "Type"}) is resolved once the whole file is built,
// so it may point forwards. A reference may reach into a template instance of the same file that
// has an id of its own: "door1/panel" is the object with id "panel" inside the instance "door1"
// (deeper instances add more segments). A template's own references are resolved inside the
// template and follow each copy; content never refers into the file that places an instance.
// A reference without "component" to a field of a component type takes the first component of
// that type on the object. {"asset": "Prefabs/Balloon"} loads an asset by path (templates by
// resource path; clips, materials and fonts by their areas' loaders).
//
// Template instances. {"template": "Prefabs/Gem", ...} places a copy of a template. The
// instance's own "name", "id", "tag", "layer", "active" and "transform" (each of position,
// rotation, scale given replaces the template root's) apply to the copy's root; "children" adds
// objects under the copy's root; "components" is refused (change them with overrides).
// "overrides" is a list applied in order to the copy:
//
//   "overrides": [
//     { "object": "spark", "active": false, "transform": { "position": [0, 1, 0] } },
//     { "object": "spark", "component": "ParticleSystem", "rate": 3, "enabled": false },
//     { "component": "Gem", "value": 5 },
//     { "object": "door/panel", "component": "BoxCollider", "index": 1, "size": [1, 2, 1] }
//   ]
//
// "object" is an id inside the template ("inner/x" reaches into the template's own instances);
// without it the entry targets the copy's root. Without "component" the entry sets the object's
// "name", "tag", "layer", "active" or "transform". With "component" it sets fields (and
// "enabled") of the first component of that type on the object, or of the one at "index" among
// them. References in override values are resolved in the file that holds the instance.
//
// Faults (unknown type or field, a wrong value, a dangling reference, a missing template, a
// cycle of template instances, a path leaving assets/Resources/) fail the whole load with a
// message "<file>: <JSON pointer>: <what>"; nothing of the failed file stays built.
#include <string>
#include <vector>

namespace Engine {

class GameObject;
struct SceneInfo;

class ContentLoader {
public:
    /// Builds a scene file's objects (path relative to the assets folder) inside the caller's
    /// construction scope. False with `error` set on a fault; nothing stays built then.
    static bool LoadScene(const std::string& file, std::string& error);
    /// The template at assets/Resources/<path>.json, loaded once and cached; null with `error`.
    static GameObject* LoadTemplate(const std::string& path, std::string& error);
    /// Every template file under assets/Resources/, as resource paths, sorted.
    static std::vector<std::string> TemplatePaths();
    /// Forgets cached templates (they stay alive until the world resets).
    static void ClearCache();
};

}  // namespace Engine
