#pragma once
// GameObject: a named node of the scene with a tag, a layer, an active flag, one Transform and
// its components. The engine owns every game object; its components are owned by it.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class Component;
class Transform;
struct TypeInfo;

class GameObject final : public Object {
public:
    /// Creates an active root object (the engine owns it).
    static GameObject* Create(std::string objectName = "GameObject");
    /// The first active object with this name, or a path "A/B/C" from a root.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tagName);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tagName);
    /// The live object at a path "Root/Child/..." from a root, active or not (null when none);
    /// what scripts and tools use to name one object exactly.
    static GameObject* FindByPath(std::string_view path);
    /// This object's path from its root, as FindByPath reads it.
    std::string Path() const;

    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  ///< 0..31

    Transform* transform() const { return transform_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; enabled components of the subtree get OnEnable / OnDisable.
    void SetActive(bool value);
    bool CompareTag(std::string_view tagName) const { return tag == tagName; }
    /// A template (loaded by resource path): never active, only copied.
    bool isTemplate() const { return isTemplate_; }
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), typeid(T));
        return raw;
    }
    /// Adds a component of a registered type by its registry entry.
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (T* t = Cast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (T* t = Cast<T>(c.get())) out.push_back(t);
        return out;
    }
    /// This object or its nearest ancestor with a T (inactive objects included when asked).
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every T on this object and its descendants, depth first in child order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Live components in order (the Transform first).
    std::vector<Component*> components() const;
    size_t componentCount() const { return components_.size(); }
    Component* componentAt(size_t i) const { return components_[i].get(); }

private:
    friend class World;
    friend class Object;
    friend struct WorldAccess;
    friend class Transform;
    GameObject() = default;
    template <class T>
    static T* Cast(Component* c);
    void Attach(std::unique_ptr<Component> c, const std::type_info& type);
    static bool IsLive(const Component* c);
    GameObject* parentObject() const;
    size_t childObjectCount() const;
    GameObject* childObjectAt(size_t i) const;  ///< null for a child destroyed during a walk
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool dontDestroyOnLoad_ = false;
    uint64_t sceneSerial_ = 0;
};

template <class T>
T* GameObject::Cast(Component* c) {
    if (!IsLive(c)) return nullptr;
    return dynamic_cast<T*>(c);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o; o = o->parentObject()) {
        if (includeInactive || o->activeInHierarchy_ || o->isTemplate_)
            if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (size_t i = 0, n = childObjectCount(); i < n; ++i)
        if (GameObject* c = childObjectAt(i))
            if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
    for (const auto& c : components_)
        if (T* t = Cast<T>(c.get())) out.push_back(t);
    for (size_t i = 0, n = childObjectCount(); i < n; ++i)
        if (GameObject* c = childObjectAt(i)) c->CollectInChildren<T>(out, includeInactive);
}

}  // namespace Engine
