#pragma once
// The screen in pixels (the window's drawable, or the headless size).
namespace Engine {
struct Screen {
    static inline int width = 540;
    static inline int height = 960;
    static inline float dpi = 160.0f;
    static inline int targetFrameRate = 60;
};
}  // namespace Engine
