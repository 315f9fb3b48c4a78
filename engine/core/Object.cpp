/*
 * Gives each object an instance id and a table slot, and implements destruction requests, survival
 * across loads and deep copies. The constructor claims a slot; the destructor releases it under a
 * new generation, so handles holding the old pair go stale. Destroy and DestroyImmediate only
 * filter their argument and leave the work to World. Instantiate runs in passes: CopyTree builds
 * the whole hierarchy and records which copy belongs to which source, then references are
 * redirected through that map, and parent and pose are set last.
 */
#include "engine/core/Object.h"

#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

namespace {
struct TableState {
    std::vector<ObjectTable::Entry> entries{ObjectTable::Entry{}};  // slot 0 is never used
    std::vector<uint32_t> freeSlots;
    InstanceId nextId = 1;
    size_t live = 0;
};
// Never destroyed: assets held in function-local statics (clip and texture caches) are objects
// too, and they may be destroyed at exit after this table would have been.
TableState& T() {
    static TableState* t = new TableState;
    return *t;
}
}  // namespace

std::vector<ObjectTable::Entry>& ObjectTable::Entries() { return T().entries; }

size_t ObjectTable::LiveCount() { return T().live; }

// Makes handles read as null while the object's memory still exists: the generation stays, but
// IsAlive also tests this flag. The check keeps a repeated call from lowering the live count
// twice.
void ObjectTable::MarkDead(const Object* obj) {
    auto& e = T().entries[obj->slot_];
    if (e.alive) {
        e.alive = false;
        --T().live;
    }
}

Object::Object() {
    TableState& t = T();
    id_ = t.nextId++;
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.entries.size());
        t.entries.emplace_back();
        // The free list grows with the table, so a destruction (a gem's effect, a balloon in
        // play) never allocates to note its slot.
        if (t.freeSlots.capacity() < t.entries.capacity())
            t.freeSlots.reserve(t.entries.capacity());
    }
    // Looked up only now, because emplace_back above may have moved the entries.
    auto& e = t.entries[slot_];
    e.ptr = this;
    e.alive = true;
    generation_ = e.generation;
    ++t.live;
}

// An object that went through MarkDead has already left the live count, hence the test. The new
// generation protects a reused slot: a Ref holding slot 5, generation 0 stays null when the next
// object in slot 5 carries generation 1.
Object::~Object() {
    TableState& t = T();
    auto& e = t.entries[slot_];
    if (e.alive) --t.live;
    e.alive = false;
    e.ptr = nullptr;
    ++e.generation;
    t.freeSlots.push_back(slot_);
}

void Object::Destroy(Object* obj, float delay) {
    if (!obj || obj->dead_) return;
    World::DestroyLater(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || obj->dead_) return;
    World::DestroyNow(obj);
}

// Accepts a game object or a component, which stands for its game object. For a child the flag
// goes on the root of its hierarchy.
void Object::DontDestroyOnLoad(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (!go || go->IsDestroyed()) return;
    if (go->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad only works on root objects; '" + go->name + "' is kept with its root");
        go = go->transform()->root()->gameObject();
    }
    go->dontDestroyOnLoad_ = true;
}

namespace {

// Copies one game object, then its children recursively. On return the copied fields still refer
// to the originals; remap and copies hold what InstantiateImpl needs to redirect them.
GameObject* CopyTree(const GameObject* src, std::unordered_map<const Object*, Object*>& remap,
                     std::vector<std::pair<const Component*, Component*>>& copies) {
    GameObject* dst = GameObject::Create(src->name);
    dst->tag = src->tag;
    dst->layer = src->layer;
    remap[src] = dst;
    Transform* st = src->transform();
    Transform* dt = dst->transform();
    remap[st] = dt;
    dt->SetLocalPosition(st->localPosition());
    dt->SetLocalRotation(st->localRotation());
    dt->SetLocalScale(st->localScale());
    for (size_t i = 0; i < src->componentCount(); ++i) {
        const Component* sc = src->componentAt(i);
        // The new object already has its own Transform, filled in above, so the source's is not
        // added again.
        if (sc->IsDestroyed() || sc == st) continue;
        const TypeInfo* type = sc->typeInfo();
        if (!type || !type->create) {
            Log::Error("cannot copy a component of an unregistered type on '" + src->name + "'");
            continue;
        }
        Component* dc = dst->AddComponent(*type);
        for (const FieldBase* f : type->AllFields()) f->Copy(dc, sc);
        dc->SetEnabled(sc->enabled());
        remap[sc] = dc;
        copies.emplace_back(sc, dc);
    }
    for (size_t i = 0, n = st->childCount(); i < n; ++i) {
        GameObject* child = CopyTree(st->GetChild(i)->gameObject(), remap, copies);
        child->transform()->SetParent(dt, false);
    }
    dst->SetActive(src->activeSelf());
    return dst;
}

GameObject* InstantiateImpl(const GameObject* original, Transform* parent, const Vector3* position,
                            const Quaternion* rotation, bool worldPositionStays) {
    if (!original || original->IsDestroyed()) {
        Log::Error("Instantiate of a missing object");
        return nullptr;
    }
    Vector3 srcPos = original->transform()->position();
    Quaternion srcRot = original->transform()->rotation();
    ConstructionScope scope;
    std::unordered_map<const Object*, Object*> remap;
    std::vector<std::pair<const Component*, Component*>> copies;
    GameObject* root = CopyTree(original, remap, copies);
    root->name += "(Clone)";
    // Waits until the whole tree is copied, since a field may refer to an object that CopyTree
    // reaches later.
    for (auto& [sc, dc] : copies) {
        for (const FieldBase* f : dc->typeInfo()->AllFields()) {
            f->VisitRefs(dc, [&](RefBase& ref) {
                auto it = remap.find(ref.RawObject());
                // References to objects outside the tree are left as they are. The GetObject test
                // matters because a destroyed target's address may since have been reused by an
                // object in this tree.
                if (it != remap.end() && ref.GetObject()) ref.Reset(it->second);
            });
        }
    }
    Transform* rt = root->transform();
    if (parent) rt->SetParent(parent, false);
    // The two pointers come as a pair: rotation is read without its own null test.
    if (position) {
        rt->SetPosition(*position);
        rt->SetRotation(*rotation);
    } else if (!parent || worldPositionStays) {
        // Without a parent the clone takes the source's world pose: a source at local x = 1 under
        // an unrotated, unscaled parent at x = 5 gives a clone at x = 6. Scale stays the copied
        // local one.
        rt->SetPosition(srcPos);
        rt->SetRotation(srcRot);
    }
    scope.Finish();
    return root;
}

}  // namespace

GameObject* Object::Instantiate(const GameObject* original) {
    return InstantiateImpl(original, nullptr, nullptr, nullptr, true);
}
GameObject* Object::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return InstantiateImpl(original, parent, nullptr, nullptr, worldPositionStays);
}
GameObject* Object::Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    return InstantiateImpl(original, parent, &position, &rotation, false);
}

}  // namespace Engine
