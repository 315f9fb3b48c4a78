#pragma once
// Component: behaviour attached to a GameObject. The engine calls the hooks in a fixed order:
// Awake once when the object is first active in the hierarchy (enabled or not), OnEnable /
// OnDisable as the component becomes enabled-and-active or stops being so, Start once before the
// first FixedUpdate or Update, then FixedUpdate per physics step and Update / LateUpdate per frame,
// OnDestroy once when destroyed (if it ever woke). The app's focus changes and its quit reach every
// enabled component on an active object (Application).
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class Collider;
struct Collision;
struct TypeInfo;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    /// Name of the object this component is on.
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    /// Enables or disables the component; OnEnable / OnDisable follow when its object is active.
    void SetEnabled(bool value);
    /// Enabled, on an object active in the hierarchy, and awake.
    bool isActiveAndEnabled() const { return hookEnabled_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;

    /// Runs the handler registered under `method` for this component's type after `seconds` of
    /// scaled time. Keeps running while the component is disabled or its object inactive.
    void Invoke(const std::string& method, float seconds);
    /// Runs fn after `seconds` of scaled time; `name` lets CancelInvoke(name) find it.
    void Invoke(std::function<void()> fn, float seconds, std::string name = {});
    /// Repeats fn every `rate` seconds after a first `seconds`.
    void InvokeRepeating(std::function<void()> fn, float seconds, float rate, std::string name = {});
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

    /// Runs the routine to its first suspension at once; it stops when this object is
    /// deactivated or destroyed.
    RoutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    /// The base callbacks do nothing, and say so: a component whose class does not override one
    /// is left out of that callback's walk from then on.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    /// The app gained (true) or lost (false) the focus: a phone's app went to the background or
    /// came back, a desktop window lost or got the keyboard. Sent between frames.
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    /// The app is about to end (after its last frame, before the world goes away).
    virtual void OnApplicationQuit() {}
    /// Checks values read from content; false with `error` naming the field ("mass: must be
    /// positive") makes the load fail. The content loader calls it after reading the fields.
    virtual bool Validate(std::string& error) {
        (void)error;
        return true;
    }

    /// The registered type of this component, or null for a type built only from code.
    const TypeInfo* typeInfo() const { return typeInfo_; }

private:
    friend class GameObject;
    friend class World;
    friend struct WorldAccess;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool hookEnabled_ = false;  ///< OnEnable was called and OnDisable not yet
    bool inPendingStart_ = false;
    uint8_t leftOutOfWalks_ = 0;  ///< bits of World::Walk whose lists no longer hold it
};

}  // namespace Engine

#include "engine/core/GameObject.h"

namespace Engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
}  // namespace Engine
