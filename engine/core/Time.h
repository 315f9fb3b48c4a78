#pragma once
// The game clock. Time advances in integer ticks of 1/300 s, so a 60 fps frame is 5 ticks and a
// 0.02 s physics step is 6: step counts never drift, whatever the frame pattern.
#include <cstdint>

namespace Engine {

struct Time {
    static constexpr int64_t TicksPerSecond = 300;
    static constexpr int64_t FrameTicks = 5;         ///< one headless frame (1/60 s)
    static constexpr int64_t FixedTicks = 6;         ///< one physics step (0.02 s)
    static constexpr int64_t MaxCatchUpTicks = 100;  ///< a frame advances scaled time by at most 1/3 s

    static inline float deltaTime = 0;          ///< scaled seconds of this frame (fixed step inside physics steps)
    static inline float unscaledDeltaTime = 0;  ///< real seconds of this frame
    static inline float fixedDeltaTime = 0.02f; ///< seconds of one physics step
    static inline float timeScale = 1;          ///< 0 freezes physics, timers, routines and tweens
    static inline float time = 0;               ///< scaled seconds since start
    static inline float unscaledTime = 0;       ///< real seconds since start
    static inline float fixedTime = 0;          ///< scaled seconds at the start of the current physics step
    static inline int frameCount = 0;           ///< frames begun since start
    static inline bool inFixedTimeStep = false; ///< true inside a physics step

    /// Unscaled ticks since start.
    static inline int64_t unscaledTicks = 0;
    /// Scaled time in ticks; fractional when the time scale is not a whole number.
    static inline double scaledTicks = 0;
    /// Scaled ticks accumulated and not yet consumed by physics steps.
    static inline double fixedAccumulator = 0;
    /// Physics steps run since start.
    static inline int64_t fixedStepCount = 0;
    /// Scaled ticks at the end of the last physics step; with the accumulator it makes up the
    /// scaled time.
    static inline double fixedStepsTicks = 0;

    /// Begins the physics steps afresh from the beginning of the asking frame, so the steps that
    /// follow fall the same way after that frame whichever stage asked and however the frames met
    /// the steps before (a level plays the same whenever it is started). Asked before the frame's
    /// steps (at its top, as a tap is, or between frames), the steps run from an empty
    /// accumulator; asked during or after them (an update), no further step runs in the frame and
    /// the accumulator is left holding the frame's scaled time.
    static void RestartFixedSteps();
    /// Scaled ticks when the current frame began (between frames: the scaled time).
    static inline double frameStartTicks = 0;
    /// True from the frame's first physics step (or the point where it would run) to its end.
    static inline bool fixedStepsBegun = false;
    /// A restart asked during or after the frame's steps, applied at the frame's end.
    static inline bool fixedRestartAsked = false;
    /// Restarts applied since start; the physics world forgets its history when it changes.
    static inline int64_t fixedRestarts = 0;

    static void Reset();
};

}  // namespace Engine
