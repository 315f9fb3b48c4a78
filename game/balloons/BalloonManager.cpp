#include "game/balloons/BalloonManager.h"

#include "engine/core/Reflect.h"

void BalloonManager::Awake() {
    if (!I) I = this;
}

void BalloonManager::OnDestroy() {
    if (I == this) I = nullptr;
}

void BalloonManager::PopCharBalloons() {
    // A popped balloon lingers for its burst before it goes.
    for (auto& balloon : charBalloons)
        if (balloon) Engine::Object::Destroy(balloon.Get(), 3.0f);
    charBalloons.clear();
}

UPFLOAT_REGISTER(BalloonManager, "BalloonManager") {}
