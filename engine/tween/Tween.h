#pragma once
// Tweens: values animated over time (transforms, alpha fades, floats by getter and setter) and
// sequences of them. A tween is created playing, captures its start value when it first runs
// (after its delay), and is killed when it completes unless auto-kill is turned off. Frame tweens
// advance after LateUpdate by the frame's scaled time; physics-step tweens advance inside each
// physics step, so both freeze at time scale 0. A tween whose target is destroyed dies quietly.
//
// Tweens live in a pool owned by the engine; Tween and Sequence are small handles that go stale
// (every call a no-op, IsActive() false) once the tween is killed.
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Engine {

class Object;
class Transform;
class IAlphaTarget;

/// How rotation tweens travel to their end angles.
enum class RotateMode : uint8_t {
    Fast = 0,           ///< from the current Euler angles, each axis by its shortest wrapped way
    FastBeyond360 = 1,  ///< the whole difference of the angles, full turns included
};

enum class LoopType : uint8_t {
    Restart = 0,  ///< each loop starts again from the start value
    Yoyo = 1,     ///< every other loop runs backwards
};

enum class UpdateType : uint8_t {
    Normal = 0,  ///< once per frame, after LateUpdate
    Fixed = 1,   ///< once per physics step, after FixedUpdate
};

class Tween {
public:
    Tween() = default;

    /// Easing of the progress; OutQuad by default (Linear for sequences).
    Tween& SetEase(Ease ease);
    /// Seconds to wait before the first loop; the start value is captured after it.
    Tween& SetDelay(float seconds);
    /// Number of loops (-1: forever; inside a sequence, forever counts as once).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Frame or physics-step update; ignoreTimeScale makes a frame tween run on unscaled time.
    Tween& SetUpdate(UpdateType type, bool ignoreTimeScale = false);
    Tween& SetUpdate(bool ignoreTimeScale);
    /// The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    /// When false, a completed tween stays alive (paused at its end) until killed.
    Tween& SetAutoKill(bool autoKill);
    /// Ties the tween to an object: it dies quietly with it, and Tweens::Kill(object) finds it.
    Tween& SetTarget(Object* target);
    /// Called once when the last loop completes (not when killed).
    Tween& OnComplete(std::function<void()> fn);
    /// Called at the end of every loop.
    Tween& OnStepComplete(std::function<void()> fn);

    /// Resumes a paused tween where it stopped.
    void Play();
    /// Stops advancing; the values stay where they are.
    void Pause();
    void TogglePause();
    /// Back to the start values and paused (the delay runs again on Play).
    void Rewind();
    /// Rewind, then Play.
    void Restart();
    /// Jumps to the end, firing the completion callbacks (nothing for endless loops).
    void Complete();
    /// Kills the tween, after jumping to its end when `complete` is true.
    void Kill(bool complete = false);

    /// Not killed.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    /// Seconds of one loop, or of every loop (-1 for endless loops).
    float Duration(bool includeLoops = true) const;
    /// Seconds played since the delay ended, within the loop or in total.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;

    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween& other) const = default;

protected:
    friend struct TweenAccess;
    uint32_t index_ = 0;       ///< pool slot; 0 is never used
    uint32_t generation_ = 0;  ///< matches the slot's generation while the tween lives
};

/// Tweens and callbacks placed on one timeline. Children are placed while the sequence has not
/// started; a child's delay becomes part of its place; the sequence owns and advances them.
class Sequence : public Tween {
public:
    Sequence() = default;

    /// Places `t` at the end of the timeline.
    Sequence& Append(Tween t);
    /// Places `t` where the last placed child starts.
    Sequence& Join(Tween t);
    /// Places `t` at `seconds` from the start.
    Sequence& Insert(float seconds, Tween t);
    /// Extends the timeline by a pause.
    Sequence& AppendInterval(float seconds);
    /// A callback at the end of the timeline.
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float seconds, std::function<void()> fn);

    Sequence& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetUpdate(UpdateType type, bool ignoreTimeScale = false) {
        Tween::SetUpdate(type, ignoreTimeScale);
        return *this;
    }
    Sequence& SetUpdate(bool ignoreTimeScale) {
        Tween::SetUpdate(ignoreTimeScale);
        return *this;
    }
    Sequence& SetAutoKill(bool autoKill) {
        Tween::SetAutoKill(autoKill);
        return *this;
    }
    Sequence& SetTarget(Object* target) {
        Tween::SetTarget(target);
        return *this;
    }
    Sequence& OnComplete(std::function<void()> fn) {
        Tween::OnComplete(std::move(fn));
        return *this;
    }
    Sequence& OnStepComplete(std::function<void()> fn) {
        Tween::OnStepComplete(std::move(fn));
        return *this;
    }

private:
    friend struct TweenAccess;
    Sequence& Place(Tween t, int where, float seconds);
};

/// The tween engine: factories that are not about a transform, and operations over all tweens.
class Tweens {
public:
    /// Tweens a float from getter() (read when it starts) to `endValue`.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter,
                    float endValue, float duration);
    /// An empty sequence, playing.
    static Sequence NewSequence();
    /// Kills every tween targeting `target` (for a game object, its transform's too; sequence
    /// children excepted); returns how many.
    static int Kill(const Object* target, bool complete = false);
    static void KillAll(bool complete = false);
    static bool IsTweening(const Object* target);
    /// Live tweens outside sequences.
    static int ActiveCount();
    /// Pool slots in use, sequence children and killed tweens awaiting release included.
    static int PooledCount();
};

// ---- shortcuts, named like the calls the game's code makes --------------------------------------
// A null target gives an inactive handle: a missing object is skipped.

/// World position (m).
Tween DOMove(Transform* target, Vector3 endValue, float duration);
Tween DOMoveX(Transform* target, float endValue, float duration);
Tween DOMoveY(Transform* target, float endValue, float duration);
Tween DOMoveZ(Transform* target, float endValue, float duration);
/// Position relative to the parent.
Tween DOLocalMove(Transform* target, Vector3 endValue, float duration);
Tween DOLocalMoveX(Transform* target, float endValue, float duration);
Tween DOLocalMoveY(Transform* target, float endValue, float duration);
Tween DOLocalMoveZ(Transform* target, float endValue, float duration);
/// World rotation to Euler degrees.
Tween DORotate(Transform* target, Vector3 endEuler, float duration,
               RotateMode mode = RotateMode::Fast);
/// Local rotation to Euler degrees.
Tween DOLocalRotate(Transform* target, Vector3 endEuler, float duration,
                    RotateMode mode = RotateMode::Fast);
/// Local scale.
Tween DOScale(Transform* target, Vector3 endValue, float duration);
Tween DOScale(Transform* target, float endValue, float duration);
/// Shakes the local rotation by up to `strength` degrees per axis, `vibrato` times a second, each
/// swing's direction within `randomness` degrees of the reverse of the last; ends at the start
/// rotation (fading the swings when `fadeOut`). Directions come from the game's generator.
Tween DOShakeRotation(Transform* target, float duration, Vector3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DOShakeRotation(Transform* target, float duration, float strength = 90, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
/// Shakes the local position by up to `strength` units per axis; ends at the start position.
Tween DOShakePosition(Transform* target, float duration, Vector3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
Tween DOShakePosition(Transform* target, float duration, float strength = 1, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
/// Fades an image or text to `endAlpha`.
Tween DOFade(IAlphaTarget* target, float endAlpha, float duration);
/// Kills the tweens of an object (Tweens::Kill).
int DOKill(const Object* target, bool complete = false);

}  // namespace Engine
