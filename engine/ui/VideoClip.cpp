/*
 * Registers the clip's length and gathers its animations afresh on each call, so tweens added
 * later are found too.
 */
#include "engine/ui/VideoClip.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/tween/TweenAnimation.h"

namespace Engine {

UPFLOAT_REGISTER(VideoClip, "VideoClip") {
    t.Field("length", &VideoClip::length);
}

std::vector<TweenAnimation*> VideoClip::Animations() const {
    return gameObject()->GetComponentsInChildren<TweenAnimation>(true);
}

}  // namespace Engine
