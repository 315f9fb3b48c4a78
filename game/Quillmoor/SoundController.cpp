#include "game/Quillmoor/SoundController.h"

#include "engine/core/Reflect.h"

// Silent until the audio sources and the merge-tower record exist.
void SoundController::PlaySound(int) {}

void SoundController::ChangeSoundSettings(bool) {}

void SoundController::Awake() {
    if (!I) I = this;
}

void SoundController::OnDestroy() {
    if (I == this) I = nullptr;
}

UPFLOAT_REGISTER(SoundController, "SoundController") {}
