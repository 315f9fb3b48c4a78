/*
 * Builds game objects, attaches components to them and finds them by name, path or tag. A game
 * object owns its components, while ownership of the object itself passes to World, which is also
 * told of each added component and each effective change of the active state. The name and tag
 * searches skip inactive objects; FindByPath does not.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

GameObject* GameObject::Create(std::string objectName) {
    // The constructor is private, so make_unique cannot call it.
    std::unique_ptr<GameObject> obj(new GameObject());
    obj->name = std::move(objectName);
    GameObject* raw = obj.get();
    auto t = std::make_unique<Transform>();
    // The Transform is linked before RegisterObject, so World receives an object whose transform()
    // is set and whose first component is the Transform.
    t->gameObject_ = raw;
    raw->transform_ = t.get();
    raw->components_.push_back(std::move(t));
    World::RegisterObject(std::move(obj));
    return raw;
}

GameObject::~GameObject() = default;

bool GameObject::IsLive(const Component* c) { return c && !c->IsDestroyed(); }

void GameObject::Attach(std::unique_ptr<Component> c, const std::type_info& type) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    // A type set earlier is kept; otherwise the registry is asked by the C++ type.
    if (!raw->typeInfo_) raw->typeInfo_ = TypeRegistry::Find(std::type_index(type));
    components_.push_back(std::move(c));
    World::RegisterComponent(raw);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    // An entry may lack a create function, so callers must be ready for null.
    if (!type.create) {
        Log::Error("type '" + type.name + "' cannot be created from content");
        return nullptr;
    }
    std::unique_ptr<Component> c = type.create();
    Component* raw = c.get();
    raw->typeInfo_ = &type;
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    World::RegisterComponent(raw);
    return raw;
}

// Leaves out destroyed components that are still stored, so positions here can differ from those
// of componentAt.
std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    for (const auto& c : components_)
        if (IsLive(c.get())) out.push_back(c.get());
    return out;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || IsDestroyed()) return;
    // Stored even if the parent is inactive, so the choice is still there when the parent becomes
    // active.
    activeSelf_ = value;
    if (World::constructing() && !activeInHierarchy_ && value) return;  // woken when the scope ends
    Transform* p = transform_->parent();
    // A root has no parent to ask and counts as under an active one, unless it is a template,
    // which therefore never wakes.
    bool parentActive = p ? p->gameObject()->activeInHierarchy_ : !isTemplate_;
    if (!parentActive) return;
    World::OnHierarchyActiveChanged(this, value);
}

GameObject* GameObject::parentObject() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

size_t GameObject::childObjectCount() const { return transform_->children_.size(); }

GameObject* GameObject::childObjectAt(size_t i) const {
    Transform* t = transform_->children_[i];
    return t && !t->IsDestroyed() ? t->gameObject() : nullptr;
}

namespace {
bool NameMatches(const GameObject* o, std::string_view n) { return o->name == n; }
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (GameObject* o : World::SceneObjects())
            if (o->activeInHierarchy() && NameMatches(o, nameOrPath)) return o;
        return nullptr;
    }
    std::string_view rootName = nameOrPath.substr(0, slash);
    if (rootName.empty()) {  // "/A/B" starts at a root too
        return Find(nameOrPath.substr(1));
    }
    // Several roots may share a name, so one that lacks the rest of the path does not end the
    // search. For "A/B/C", each root "A" is asked for "B/C".
    for (GameObject* o : World::RootObjects()) {
        if (!NameMatches(o, rootName)) continue;
        if (Transform* t = o->transform()->Find(nameOrPath.substr(slash + 1)))
            if (t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindByPath(std::string_view path) {
    const size_t slash = path.find('/');
    // Without a slash the position is npos, and substr then gives the whole path as the root's
    // name.
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : World::RootObjects()) {
        if (root->IsDestroyed() || !NameMatches(root, rootName)) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform()->Find(path.substr(slash + 1)))
            if (!t->gameObject()->IsDestroyed()) return t->gameObject();
    }
    return nullptr;
}

std::string GameObject::Path() const {
    std::string path = name;
    // Walks up and puts each parent in front: "C", then "B/C", then "A/B/C".
    for (Transform* p = transform_->parent(); p; p = p->parent()) path = p->gameObject()->name + "/" + path;
    return path;
}

GameObject* GameObject::FindWithTag(std::string_view tagName) {
    for (GameObject* o : World::SceneObjects())
        if (o->activeInHierarchy() && o->tag == tagName) return o;
    return nullptr;
}

// The result is a snapshot; objects tagged or activated later are not added to it.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tagName) {
    std::vector<GameObject*> out;
    for (GameObject* o : World::SceneObjects())
        if (o->activeInHierarchy() && o->tag == tagName) out.push_back(o);
    return out;
}

}  // namespace Engine
