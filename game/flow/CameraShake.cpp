/*
 * Swings the rotation of its own object through a single tween, started by the static Play on the
 * registered instance. Both a new shake and OnDisable go through Settle, which kills the tween
 * before it resets the rotation, so the tween cannot write over the rest pose.
 */
#include "game/flow/CameraShake.h"

#include "engine/core/Reflect.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "game/Quillmoor/AppData.h"

void CameraShake::Awake() {
    if (!I) I = this;
}

void CameraShake::OnDestroy() {
    if (I == this) I = nullptr;
}

void CameraShake::OnDisable() {
    Settle();
}

void CameraShake::Play(Kick kick) {
    if (!Quillmoor::AppData::Instance().isShakeOn) return;
    // A kick while the lens is disabled is dropped, not kept for later.
    if (CameraShake* lens = I; lens && lens->isActiveAndEnabled()) lens->Shake(kick);
}

void CameraShake::Settle() {
    shake_.Kill();
    transform()->SetLocalRotation(Engine::Quaternion::identity());
}

void CameraShake::Shake(Kick kick) {
    // A shake ends where it started, so one begun mid-swing would leave the view tilted.
    Settle();
    shake_ = Engine::DOShakeRotation(transform(), kick.seconds,
                                     {kick.degrees, kick.degrees, kick.degrees * 0.5f}, Vibrato);
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit("shake", {{"degrees", kick.degrees}, {"seconds", kick.seconds}});
}

UPFLOAT_REGISTER(CameraShake, "CameraShake") {}
