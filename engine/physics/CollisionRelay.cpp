/*
 * Passes the trigger enter, trigger exit and collision enter reports of one object on to other
 * components, all three through Forward().
 */
#include "engine/physics/CollisionRelay.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace Engine {

template <class Fn>
void CollisionRelay::Forward(Fn&& fn) {
    if (Component* t = target.Get()) {
        // A target that is itself a relay gets nothing, so relays cannot pass a report round in
        // circles.
        if (t != this && !dynamic_cast<CollisionRelay*>(t)) fn(t);
        return;
    }
    GameObject* root = transform()->root()->gameObject();
    if (root == gameObject()) return;
    const size_t n = root->componentCount();
    // Handlers may add or remove components: n keeps added ones from stretching the loop, the
    // fresh count guards against removed ones.
    for (size_t i = 0; i < n && i < root->componentCount(); ++i) {
        Component* c = root->componentAt(i);
        if (!c || c->IsDestroyed() || dynamic_cast<CollisionRelay*>(c)) continue;
        fn(c);
        if (root->IsDestroyed()) return;
    }
}

void CollisionRelay::OnTriggerEnter(Collider& other) {
    Forward([&](Component* c) { c->OnTriggerEnter(other); });
}
void CollisionRelay::OnTriggerExit(Collider& other) {
    Forward([&](Component* c) { c->OnTriggerExit(other); });
}
void CollisionRelay::OnCollisionEnter(const Collision& collision) {
    Forward([&](Component* c) { c->OnCollisionEnter(collision); });
}

UPFLOAT_REGISTER(CollisionRelay, "CollisionRelay") {
    t.Field("target", &CollisionRelay::target);
}

}  // namespace Engine
