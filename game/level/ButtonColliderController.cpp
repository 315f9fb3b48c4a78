#include "game/level/ButtonColliderController.h"

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/level/ButtonController.h"

namespace {
constexpr size_t kEntryCapacity = 32;
}  // namespace

void ButtonColliderController::Start() {
    startPos = transform()->localPosition();
    // Room for a crowd on the cap (a ragdoll's parts, props), so an entry in play allocates
    // nothing.
    obsOnButton.reserve(kEntryCapacity);
    entryColliders_.reserve(kEntryCapacity);
}

void ButtonColliderController::OnTriggerEnter(Engine::Collider& other) {
    obsOnButton.emplace_back(other.gameObject());
    entryColliders_.emplace_back(&other);
    // Every entry raises the signal, also while the button is already down.
    if (ButtonController* button = buttonController) button->ButtonPressed.Invoke();
    ButtonMove(true);
}

void ButtonColliderController::OnTriggerExit(Engine::Collider& other) {
    // The entry this collider made; failing that, any entry of its object.
    size_t found = obsOnButton.size();
    for (size_t i = 0; i < entryColliders_.size() && found == obsOnButton.size(); ++i)
        if (entryColliders_[i].Get() == &other) found = i;
    for (size_t i = 0; i < obsOnButton.size() && found == obsOnButton.size(); ++i)
        if (obsOnButton[i].Get() == other.gameObject()) found = i;
    if (found == obsOnButton.size()) return;  // dropped already when it went away
    EraseEntry(found);
    if (obsOnButton.empty()) Release();
}

void ButtonColliderController::FixedUpdate() {
    // A balloon that pops or a grenade that goes off inside the volume never reports its exit;
    // without this the button would stay down for the rest of the level.
    bool dropped = false;
    for (size_t i = obsOnButton.size(); i-- > 0;) {
        const Engine::Collider* c = entryColliders_[i];
        if (c && c->isActiveAndEnabled() && obsOnButton[i]) continue;
        EraseEntry(i);
        dropped = true;
    }
    if (dropped && obsOnButton.empty()) Release();
}

void ButtonColliderController::OnDisable() {
    // A sensor that is switched off hears no exits either; coming back, whatever is still inside
    // enters afresh.
    const bool wasDown = !obsOnButton.empty();
    obsOnButton.clear();
    entryColliders_.clear();
    if (wasDown) {
        if (ButtonController* button = buttonController) button->ButtonNotPressed.Invoke();
        capTween_.Kill();
        Engine::Vector3 p = transform()->localPosition();
        transform()->SetLocalPosition({p.x, startPos.y, p.z});
    }
}

void ButtonColliderController::EraseEntry(size_t index) {
    obsOnButton.erase(obsOnButton.begin() + static_cast<std::ptrdiff_t>(index));
    entryColliders_.erase(entryColliders_.begin() + static_cast<std::ptrdiff_t>(index));
}

void ButtonColliderController::Release() {
    if (ButtonController* button = buttonController) button->ButtonNotPressed.Invoke();
    ButtonMove(false);
}

void ButtonColliderController::ButtonMove(bool pressed) {
    Engine::Transform* cap = transform();
    const Engine::Vector3 p = cap->localPosition();
    const Engine::Vector3 to{p.x, startPos.y - (pressed ? PressDepth : 0.0f), p.z};
    // The newest move decides where the cap goes; an older one still running would only fight it.
    capTween_.Kill();
    capTween_ = Engine::DOLocalMove(cap, to, MoveSeconds).SetUpdate(Engine::UpdateType::Fixed);
}

UPFLOAT_REGISTER(ButtonColliderController, "ButtonColliderController") {
    t.Field("buttonController", &ButtonColliderController::buttonController);
}
