#pragma once
// TweenAnimation: a tween designed in a template (a door that slides, a prop that spins). It moves
// or rotates its own transform through a path of end values, or pulses the width of every outline
// rim; with auto-play it starts when the component starts, otherwise on DOPlay. DOPause and DOPlay
// resume from the same progress. Like an animator, it does not advance while it is disabled or its
// object is inactive, and goes on where it stood when enabled again.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {

/// What a TweenAnimation's path values are.
enum class TweenAnimationType : uint8_t {
    LocalMove = 0,    ///< local positions
    LocalRotate = 1,  ///< local Euler angles (degrees)
    Move = 2,         ///< world positions
    Rotate = 3,       ///< world Euler angles (degrees)
    Scale = 4,        ///< local scales
    OutlineWidth = 5, ///< x: the factor on every outline rim's width (Outline::widthScale)
};

template <>
struct EnumNames<TweenAnimationType> {
    static constexpr const char* names[] = {"LocalMove", "LocalRotate", "Move", "Rotate", "Scale",
                                            "OutlineWidth"};
};
template <>
struct EnumNames<Ease> {
    static constexpr const char* names[] = {"Linear",  "InQuad",    "OutQuad",    "InOutQuad",
                                            "InCubic", "OutCubic",  "InOutCubic", "InSine",
                                            "OutSine", "InOutSine", "OutBounce",  "OutElastic"};
};
template <>
struct EnumNames<LoopType> {
    static constexpr const char* names[] = {"Restart", "Yoyo"};
};
template <>
struct EnumNames<RotateMode> {
    static constexpr const char* names[] = {"Fast", "FastBeyond360"};
};
template <>
struct EnumNames<UpdateType> {
    static constexpr const char* names[] = {"Normal", "Fixed"};
};

class TweenAnimation : public Component {
public:
    TweenAnimationType animationType = TweenAnimationType::LocalMove;
    /// End values visited in order; the ease runs over the whole path at an even speed.
    std::vector<Vector3> path;
    /// Seconds for the whole path (one loop).
    float duration = 1;
    /// Seconds before the first loop.
    float delay = 0;
    Ease ease = Ease::OutQuad;
    /// Number of loops; -1 loops forever.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    /// Rotations only: the short way per axis, or the whole angle.
    RotateMode rotateMode = RotateMode::Fast;
    /// Path values are offsets from where the transform stands when the animation is built.
    bool isRelative = false;
    UpdateType updateType = UpdateType::Normal;
    /// Plays when the component starts.
    bool autoPlay = true;
    /// Kills the tween when it completes; DOPlay then does nothing.
    bool autoKill = true;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Plays from where it stopped (builds the tween on first use).
    void DOPlay();
    /// Stops where it is.
    void DOPause();
    /// From the start values again.
    void DORestart();
    /// Back to the start values, paused.
    void DORewind();
    void DOKill();

    /// The tween behind the animation (inactive before it is built and once killed).
    Tween tween() const { return tween_; }

private:
    void Build();
    Tween tween_;
    bool built_ = false;
    bool resumeOnEnable_ = false;  ///< it was playing when it was disabled
};

}  // namespace Engine
