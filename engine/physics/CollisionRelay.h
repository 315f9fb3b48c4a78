#pragma once
// CollisionRelay: on a body part (a ragdoll limb), forwards the part's trigger and collision
// reports to a component further up, so one character component hears every part.
#include "engine/core/Component.h"

namespace Engine {

class CollisionRelay final : public Component {
public:
    /// Receiver of the reports. Unset: every component on the root of this object's hierarchy
    /// (relays excepted), when the root is another object.
    Ref<Component> target;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    template <class Fn>
    void Forward(Fn&& fn);
};

}  // namespace Engine
