#pragma once
// Object: the base of everything the engine owns (game objects and components). Each has a
// unique non-zero instance id for the run. References between objects are Ref<T> handles that
// read as null once the target is destroyed, so nothing dangles.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Transform;
struct Vector3;
struct Quaternion;

using InstanceId = int32_t;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique non-zero id of this object for the run.
    InstanceId GetInstanceID() const { return id_; }
    /// True once destroyed (immediately or at the end of the frame of a Destroy).
    bool IsDestroyed() const { return dead_; }

    /// Destroys obj after this frame's updates, or after `delay` seconds of scaled time.
    static void Destroy(Object* obj, float delay = 0.0f);
    /// Destroys obj at once; safe inside callbacks, dispatches and walks.
    static void DestroyImmediate(Object* obj);
    /// Marks a root game object (or a component's object) to survive scene loads.
    static void DontDestroyOnLoad(Object* obj);
    /// Deep copy of a template or scene object, with references inside the copy remapped.
    static GameObject* Instantiate(const GameObject* original);
    static GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
    static GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                                   Transform* parent = nullptr);

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

private:
    friend class World;
    friend class ObjectTable;
    friend struct WorldAccess;
    bool dead_ = false;
    InstanceId id_;
    uint32_t slot_;
    uint32_t generation_;
};

/// Slot table behind Ref: a Ref holds a slot and generation, which stop matching once the
/// object is destroyed.
class ObjectTable {
public:
    struct Entry {
        Object* ptr = nullptr;
        uint32_t generation = 0;
        bool alive = false;
    };
    static std::vector<Entry>& Entries();
    static bool IsAlive(uint32_t slot, uint32_t generation) {
        const auto& e = Entries();
        return slot < e.size() && e[slot].generation == generation && e[slot].alive;
    }
    static void MarkDead(const Object* obj);
    /// Number of live objects (game objects and components).
    static size_t LiveCount();
};

/// Type-erased part of a reference, used when copies remap references.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* obj) { Reset(obj); }
    Object* GetObject() const { return raw_ && ObjectTable::IsAlive(slot_, generation_) ? raw_ : nullptr; }
    /// The referenced object even when destroyed (for identity checks while remapping).
    Object* RawObject() const { return raw_; }
    void Reset(Object* obj) {
        raw_ = obj;
        slot_ = obj ? obj->slot() : 0;
        generation_ = obj ? obj->generation() : 0;
    }

protected:
    Object* raw_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

/// A handle to an engine object that reads as null once the object is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) : RefBase(obj) {}
    template <class U>
    Ref(const Ref<U>& other) : RefBase(static_cast<T*>(other.Get())) {}
    Ref& operator=(T* obj) {
        Reset(obj);
        return *this;
    }
    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    operator T*() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    using element_type = T;
};

}  // namespace Engine
