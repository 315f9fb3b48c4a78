#pragma once
// The OpenGL drawing of the 3D scene (internal to engine/render; see Renderer.h for the frame).
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace Engine {

struct Mesh;
class Camera;
class GLBackend {
public:
    GLBackend();
    ~GLBackend();
    bool Init(std::string& error);
    void DrawScene();
    void Present();
    /// Meshes on the camera's layers through its projection fitted to `viewport`, inside `clip`.
    void DrawView(const Camera& cam, PixelRect viewport, PixelRect clip);
    const RenderStats& stats() const { return stats_; }
    bool gles() const { return gles_; }
    int samples() const { return samples_; }
    bool resolvesToWindow() const { return resolvesToWindow_; }
    void SetPassTiming(bool on) { timing_ = on; }

private:
    /// With pass timing on: waits for the GL and adds the time since the last lap to `pass`.
    void Lap(double PassTimes::*pass);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
    bool gles_ = false;
    int samples_ = 0;
    bool resolvesToWindow_ = false;
    bool timing_ = false;
    std::chrono::steady_clock::time_point lap_;
};

}  // namespace Engine
