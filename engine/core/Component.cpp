/*
 * Gives components their shorthand for the object they sit on and for World, which keeps the timed
 * calls and routines. Calls are filed under the component and a name, and the cancelling and
 * asking methods find them by the same pair.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

// Reached when a class has no override, or when an override calls the base. Either way World is
// asked to leave this component out of that walk.
void Component::FixedUpdate() { World::LeaveOutOfWalk(this, World::Walk::FixedUpdate); }
void Component::Update() { World::LeaveOutOfWalk(this, World::Walk::Update); }
void Component::LateUpdate() { World::LeaveOutOfWalk(this, World::Walk::LateUpdate); }

// Gives null without a game object, whereas name, tag and CompareTag need one to exist.
Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

void Component::SetEnabled(bool value) {
    // World hears only of real changes, so setting the same value twice has no effect.
    if (enabled_ == value) return;
    enabled_ = value;
    World::EnableChanged(this);
}

void Component::Invoke(const std::string& method, float seconds) {
    // Looked up now and not when the call falls due, so a wrong name is logged at once and nothing
    // is scheduled.
    const HandlerInfo* h = typeInfo_ ? typeInfo_->FindHandler(method) : nullptr;
    if (!h || h->takesArgument) {
        Log::Error("Invoke: no handler '" + method + "' without argument on '" + name() + "'");
        return;
    }
    // The handler itself, not a copy of its function: registered types stay as they are while
    // the program runs, and a call this small needs no storage of its own (a gem's counter
    // starts one in play).
    World::AddTimedCall(this, [this, h] {
        std::string error;
        h->call(this, nullptr, error);
    }, seconds, -1.0f, method);
}

void Component::Invoke(std::function<void()> fn, float seconds, std::string name) {
    // One-time calls pass -1 where InvokeRepeating passes its rate.
    World::AddTimedCall(this, std::move(fn), seconds, -1.0f, std::move(name));
}

void Component::InvokeRepeating(std::function<void()> fn, float seconds, float rate, std::string name) {
    World::AddTimedCall(this, std::move(fn), seconds, rate, std::move(name));
}

// A null name stands for calls of any name, here and in IsInvoking.
void Component::CancelInvoke() { World::CancelTimedCalls(this, nullptr); }
void Component::CancelInvoke(const std::string& name) { World::CancelTimedCalls(this, &name); }
bool Component::IsInvoking(const std::string& name) const { return World::HasTimedCall(this, &name); }
bool Component::IsInvoking() const { return World::HasTimedCall(this, nullptr); }

// The routine is moved on to World; the returned handle is what StopCoroutine needs to end this
// one alone.
RoutineHandle Component::StartCoroutine(Coroutine routine) { return World::StartRoutine(this, std::move(routine)); }
void Component::StopCoroutine(RoutineHandle handle) { World::StopRoutine(handle); }
void Component::StopAllCoroutines() { World::StopRoutines(this); }

}  // namespace Engine
