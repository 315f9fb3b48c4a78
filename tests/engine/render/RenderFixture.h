#pragma once
// Drawing tests: a hidden 540x960 window on SDL's offscreen driver (Mesa through EGL, no display
// server needed), one frame at a time, and probes of the presented pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "tests/support/TestWorld.h"

namespace Engine {
class Camera;
class GameObject;
class MeshRenderer;
}  // namespace Engine

namespace Engine::Testing {

/// One presented pixel, 0..255 per channel.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

/// Hue in degrees (0 red, 120 green, 240 blue) and saturation (0..1) of a pixel or a colour.
float Hue(float r, float g, float b);
float Saturation(float r, float g, float b);

class RenderTest : public TestWorld {
protected:
    static void SetUpTestSuite() { OpenWindow(false); }
    /// Opens the shared hidden window, on a GLES 3.0 context when `gles`.
    static void OpenWindow(bool gles);
    static void TearDownTestSuite();
    void SetUp() override;

    /// Runs one frame and reads what it presented.
    void Draw();
    /// The pixel at screen point (x, y) of the last Draw (origin bottom-left, like Input).
    Rgb At(float x, float y) const;
    Rgb AtWorld(Vector3 world) const;

    /// A camera at (0, 0, -10) looking along +z with a 60 degree field of view, clearing to a flat
    /// background (the sky is switched off).
    static Camera* MakeCamera(Color background = {0.1f, 0.1f, 0.1f, 1});
    /// A mesh at a position with an unlit or lit colour.
    static MeshRenderer* MakeMesh(const char* name, MeshShape shape, Vector3 position, Vector3 size,
                                  Color color, bool unlit = false);
    /// Nothing moves: a lit floor, a sphere and a box in a light's shadow, their round edges
    /// antialiased by the multisampling.
    static void StillScene();

    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    static inline std::string openError;
};

}  // namespace Engine::Testing
