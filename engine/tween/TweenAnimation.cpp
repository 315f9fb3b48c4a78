/*
 * Turns a component's path settings into one tween and steers it through the handle in tween_.
 * Start, DOPlay and DORestart build it on first need, guarded by built_, and Build leaves it
 * paused so that the caller decides whether it runs. A single end value becomes a plain tween;
 * several become a sequence of legs. Disabling pauses the tween and notes in resumeOnEnable_
 * whether to resume it.
 */
#include "engine/tween/TweenAnimation.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Outline.h"

namespace Engine {

UPFLOAT_REGISTER(TweenAnimation, "TweenAnimation") {
    t.Field("animationType", &TweenAnimation::animationType)
        .Field("path", &TweenAnimation::path)
        .Field("duration", &TweenAnimation::duration)
        .Field("delay", &TweenAnimation::delay)
        .Field("ease", &TweenAnimation::ease)
        .Field("loops", &TweenAnimation::loops)
        .Field("loopType", &TweenAnimation::loopType)
        .Field("rotateMode", &TweenAnimation::rotateMode)
        .Field("isRelative", &TweenAnimation::isRelative)
        .Field("updateType", &TweenAnimation::updateType)
        .Field("autoPlay", &TweenAnimation::autoPlay)
        .Field("autoKill", &TweenAnimation::autoKill)
        .Handler("DOPlay", &TweenAnimation::DOPlay)
        .Handler("DOPause", &TweenAnimation::DOPause)
        .Handler("DORestart", &TweenAnimation::DORestart)
        .Handler("DORewind", &TweenAnimation::DORewind);
}

namespace {

bool IsRotation(TweenAnimationType type) {
    return type == TweenAnimationType::LocalRotate || type == TweenAnimationType::Rotate;
}

// The result is in the units of the path values, so Build can add offsets to it or measure from
// it; the outline factor travels in x.
Vector3 Current(const Transform& tr, TweenAnimationType type) {
    switch (type) {
        case TweenAnimationType::LocalMove:
            return tr.localPosition();
        case TweenAnimationType::LocalRotate:
            return tr.localEulerAngles();
        case TweenAnimationType::Move:
            return tr.position();
        case TweenAnimationType::Rotate:
            return tr.eulerAngles();
        case TweenAnimationType::Scale:
            return tr.localScale();
        case TweenAnimationType::OutlineWidth:
            return {Outline::widthScale, 0, 0};
    }
    return {};
}

/// How far one leg travels, in the units that make the path's speed even.
float LegLength(Vector3 from, Vector3 to, TweenAnimationType type, RotateMode mode) {
    if (type == TweenAnimationType::OutlineWidth) return std::abs(to.x - from.x);
    if (!IsRotation(type)) return (to - from).magnitude();
    // From 350 to 10 degrees an axis counts 20 in Fast mode, but 340 in FastBeyond360.
    Vector3 d;
    for (int i = 0; i < 3; ++i)
        d[i] = mode == RotateMode::Fast ? Mathf::DeltaAngle(from[i], to[i]) : to[i] - from[i];
    return d.magnitude();
}

Tween Leg(Transform* tr, TweenAnimationType type, Vector3 to, float seconds, RotateMode mode) {
    switch (type) {
        case TweenAnimationType::LocalMove:
            return DOLocalMove(tr, to, seconds);
        case TweenAnimationType::LocalRotate:
            return DOLocalRotate(tr, to, seconds, mode);
        case TweenAnimationType::Move:
            return DOMove(tr, to, seconds);
        case TweenAnimationType::Rotate:
            return DORotate(tr, to, seconds, mode);
        case TweenAnimationType::Scale:
            return DOScale(tr, to, seconds);
        case TweenAnimationType::OutlineWidth:
            // The width is a static value, so the transform serves only to end the tween when it
            // is destroyed and to let Tweens::Kill find it.
            return Tweens::To([] { return Outline::widthScale; }, [](float v) { Outline::widthScale = v; }, to.x,
                              seconds)
                .SetTarget(tr);
    }
    return {};
}

}  // namespace

void TweenAnimation::Start() {
    if (!built_) Build();
    if (autoPlay) tween_.Play();
}

void TweenAnimation::OnEnable() {
    if (resumeOnEnable_) tween_.Play();
    resumeOnEnable_ = false;
}

void TweenAnimation::OnDisable() {
    // Read before pausing, since afterwards IsPlaying() would be false.
    resumeOnEnable_ = tween_.IsPlaying();
    tween_.Pause();
}

void TweenAnimation::OnDestroy() {
    tween_.Kill();
}

void TweenAnimation::Build() {
    // Set before the empty-path return, so the warning is logged once and later calls act on an
    // inactive handle.
    built_ = true;
    Transform* tr = transform();
    if (path.empty()) {
        Log::Warning("TweenAnimation on '" + name() + "': the path is empty; nothing to animate");
        return;
    }
    // Relative values are all offsets from this one pose, not from each other: from x = 2, a path
    // of 1 and 3 ends at 3 and 5.
    const Vector3 start = Current(*tr, animationType);
    std::vector<Vector3> ends = path;
    if (isRelative)
        for (Vector3& e : ends) e = start + e;

    if (ends.size() == 1) {
        tween_ = Leg(tr, animationType, ends[0], duration, rotateMode);
    } else {
        // Legs get time in proportion to their length, so the path runs at an even speed and
        // the ease shapes the whole of it.
        std::vector<float> lengths;
        float total = 0;
        Vector3 from = start;
        for (const Vector3& e : ends) {
            lengths.push_back(LegLength(from, e, animationType, rotateMode));
            total += lengths.back();
            from = e;
        }
        Sequence seq = Tweens::NewSequence();
        for (size_t i = 0; i < ends.size(); ++i) {
            // Lengths 3 and 1 with a duration of 2 give legs of 1.5 and 0.5 seconds. When nothing
            // moves, equal shares avoid dividing by zero.
            float share = total > 0 ? lengths[i] / total : 1.0f / static_cast<float>(ends.size());
            // A later leg of a whole-angle rotation turns by its own difference: read back as
            // Euler angles, the pose it starts from has lost its full turns.
            const bool turns =
                i > 0 && IsRotation(animationType) && rotateMode == RotateMode::FastBeyond360;
            // For y ends of 360 and 720, the second leg gets 360 as an offset, one turn; aiming at
            // 720 from a pose read back as 0 would make two.
            Tween leg = Leg(tr, animationType, turns ? ends[i] - ends[i - 1] : ends[i],
                            duration * share, rotateMode);
            if (turns) leg.SetRelative();
            // Linear replaces the default OutQuad, which would slow the motion at every path
            // point.
            seq.Append(leg.SetEase(Ease::Linear));
        }
        seq.SetEase(ease);
        // Only the Tween base is copied, which is enough because Sequence adds no data of its own.
        tween_ = seq;
    }
    if (ends.size() == 1) tween_.SetEase(ease);
    tween_.SetDelay(delay).SetLoops(loops, loopType).SetUpdate(updateType).SetAutoKill(autoKill);
    // Tweens are created playing, so without this one would run even with autoPlay off.
    tween_.Pause();
}

void TweenAnimation::DOPlay() {
    if (!built_) Build();
    tween_.Play();
}

void TweenAnimation::DOPause() {
    tween_.Pause();
}

void TweenAnimation::DORestart() {
    // A killed tween is not rebuilt, because built_ stays true; restarting it then does nothing.
    if (!built_) Build();
    tween_.Restart();
}

void TweenAnimation::DORewind() {
    tween_.Rewind();
}

void TweenAnimation::DOKill() {
    tween_.Kill();
}

}  // namespace Engine
