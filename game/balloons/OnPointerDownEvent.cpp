/*
 * Forwards a hit to BalloonManager with the stored tool, then plays a sound; either step is
 * skipped if its singleton is missing.
 */
#include "game/balloons/OnPointerDownEvent.h"

#include "engine/core/Reflect.h"
#include "game/Quillmoor/SoundManager.h"
#include "game/balloons/BalloonManager.h"

void OnPointerDownEvent::OnHit() {
    if (BalloonManager::I) BalloonManager::I->ChangeCurrentPuller(dr);
    if (auto* sounds = Quillmoor::SoundManager::instance_sound)
        sounds->Play(Enums::SoundId::选择道具球);
}

UPFLOAT_REGISTER(OnPointerDownEvent, "OnPointerDownEvent") {
    t.Field("dr", &OnPointerDownEvent::dr);
}
