/*
 * Opens one hidden window for a whole suite and lets a test step the world by a frame and probe
 * the pixels it drew. OpenWindow leaves the reason for a failure in the static openError, which
 * SetUp prints when its GL check fails. Draw fills pixels, width and height, and both probes read
 * from those, so a probe needs a Draw before it and shows the state of that frame. AtWorld also
 * needs a main camera to project with.
 */
#include "tests/engine/render/RenderFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sky.h"
#include "engine/render/Window.h"

namespace Engine::Testing {

float Hue(float r, float g, float b) {
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    // Greys have no hue and would divide by zero. They give 0, the same as pure red, so Saturation
    // has to tell the two apart.
    if (d <= 0) return 0;
    float h;
    if (hi == r)
        h = std::fmod((g - b) / d, 6.0f);
    else if (hi == g)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    h *= 60.0f;
    // fmod keeps the sign, so a red leaning to blue starts out negative: (1, 0, 0.5) gives -0.5,
    // then -30, then 330.
    return h < 0 ? h + 360.0f : h;
}

float Saturation(float r, float g, float b) {
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    return hi <= 0 ? 0 : (hi - lo) / hi;
}

void RenderTest::OpenWindow(bool gles) {
    // Always the offscreen driver: the same pixels with or without a desktop.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowDesc desc;
    desc.hidden = true;
    desc.preferGLES = gles;
    // Cleared first, so an earlier failure does not outlast a good opening. After a failed one the
    // text is never empty.
    openError.clear();
    if (!Window::Open(desc, openError) && openError.empty()) openError = "the window did not open";
}

void RenderTest::TearDownTestSuite() {
    Window::Close();
}

void RenderTest::SetUp() {
    TestWorld::SetUp();
    ASSERT_TRUE(Window::isOpen() && Renderer::hasGL()) << "no offscreen GL window: " << openError;
    Window::SyncScreen();
    ASSERT_EQ(Screen::width, 540);
    ASSERT_EQ(Screen::height, 960);
}

void RenderTest::Draw() {
    World::RunFrame(Time::FrameTicks);
    // The pixels are read before the swap, since the back buffer's contents are undefined after
    // it. A failed read ends Draw but not the test that called it.
    ASSERT_TRUE(Renderer::ReadPixels(pixels, width, height));
    Window::Swap();
}

Rgb RenderTest::At(float x, float y) const {
    const int px = std::clamp(static_cast<int>(x), 0, width - 1);
    // Points off the screen read the nearest edge pixel. In a 960 high frame y 0 is row 959, y 480
    // is row 479, and y 960 gives -1, clamped to 0.
    const int row =
        std::clamp(height - 1 - static_cast<int>(y), 0, height - 1);  // pixels are top row first
    const uint8_t* p =
        &pixels[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(px)) *
                4];
    return {p[0], p[1], p[2]};
}

Rgb RenderTest::AtWorld(Vector3 world) const {
    Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return At(s.x, s.y);
}

Camera* RenderTest::MakeCamera(Color background) {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition({0, 0, -10});
    Camera* cam = go->AddComponent<Camera>();
    cam->backgroundColor = background;
    RenderSettings::drawSky = false;  // a flat backdrop makes "nothing drawn here" exact
    return cam;
}

MeshRenderer* RenderTest::MakeMesh(const char* name, MeshShape shape, Vector3 position,
                                   Vector3 size, Color color, bool unlit) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    r->mesh = shape;
    r->size = size;
    r->material.color = color;
    r->material.unlit = unlit;
    return r;
}

void RenderTest::StillScene() {
    MakeCamera();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({60, 30, 0});
    sun->AddComponent<Light>()->shadows = true;
    MakeMesh("Floor", MeshShape::Box, {0, -2.1f, 2}, {20, 0.2f, 20}, {0.8f, 0.8f, 0.8f, 1});
    MakeMesh("Ball", MeshShape::Sphere, {-1.5f, 0, 0}, {2, 2, 2}, {0.9f, 0.3f, 0.3f, 1});
    MakeMesh("Box", MeshShape::Box, {1.5f, -0.5f, 1}, {1.5f, 1, 1.5f}, {0.3f, 0.5f, 0.9f, 1});
}

}  // namespace Engine::Testing
