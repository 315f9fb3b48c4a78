// A camera view inside the UI, drawn on a real GL context: its models show inside the view's
// rect and nowhere else, over the UI before it and under the UI after it, and the main camera
// leaves their layer out.
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiModelView.h"
#include "tests/engine/render/RenderFixture.h"

namespace Engine::Testing {
namespace {

using UiViewDrawTest = RenderTest;

GameObject* Rect(const char* name, GameObject* parent, Vector2 size, Vector2 pos) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorsAndSize({0.5f, 0.5f}, size);
    rt->SetAnchoredPosition(pos);
    return go;
}

TEST_F(UiViewDrawTest, ModelsShowOnlyInsideTheirViewBetweenTheUiAroundIt) {
    if (!openError.empty()) GTEST_SKIP() << openError;
    constexpr int UiLayer = 5;
    Camera* main = MakeCamera();
    main->cullingMask = LayerMask(~(1 << UiLayer));
    // A big red cube far below the world on the UI layer, seen by its own orthographic camera.
    MeshRenderer* cube =
        MakeMesh("Cube", MeshShape::Box, {0, -100, 0}, {3, 3, 3}, {1, 0, 0, 1}, true);
    cube->gameObject()->layer = UiLayer;
    GameObject* camObj = GameObject::Create("ViewCamera");
    camObj->transform()->SetPosition({0, -100, -10});
    auto* viewCam = camObj->AddComponent<Camera>();
    viewCam->orthographic = true;
    viewCam->orthographicSize = 1;  // the cube fills the view
    viewCam->cullingMask = LayerMask(1 << UiLayer);
    viewCam->SetEnabled(false);

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    // Blue under the view, green over its right half. At 540x960 the canvas scale is 0.5.
    Rect("Under", canvas, {600, 600}, {0, 0})->AddComponent<Image>()->color = {0, 0, 1, 1};
    GameObject* view = Rect("View", canvas, {400, 400}, {0, 0});
    view->AddComponent<UiModelView>()->camera = viewCam;
    Rect("Over", canvas, {200, 400}, {100, 0})->AddComponent<Image>()->color = {0, 1, 0, 1};

    Draw();
    const float cx = 270, cy = 480;  // the screen centre
    const Rgb inView = At(cx - 50, cy);
    EXPECT_GT(inView.r, 200);
    EXPECT_LT(inView.b, 60);
    const Rgb over = At(cx + 50, cy);
    EXPECT_GT(over.g, 200);
    EXPECT_LT(over.r, 60);
    const Rgb outside = At(cx - 125, cy);  // under-image, outside the 200 px view
    EXPECT_GT(outside.b, 200);
    EXPECT_LT(outside.r, 60);
    // The main camera does not draw the cube's layer (it stands far below, out of its view
    // anyway, so move it in front of the main camera to check).
    cube->transform()->SetPosition({0, 0, 0});
    camObj->transform()->SetPosition({0, 0, -10});
    view->SetActive(false);
    Rect("Clear", canvas, {10, 10}, {0, 0});
    canvas->transform()->Find("Under")->gameObject()->SetActive(false);
    canvas->transform()->Find("Over")->gameObject()->SetActive(false);
    Draw();
    EXPECT_LT(At(cx, cy).r, 100);
}

// The UI keeps GL names from frame to frame. A window closed and opened again before the next
// frame brings a new context, where those names are unknown or name the renderer's own objects
// (a mesh's buffer, whose triangles the UI's vertices would overwrite).
TEST_F(UiViewDrawTest, AWindowOpenedAgainDrawsTheUiAndTheWorldAsBefore) {
    if (!openError.empty()) GTEST_SKIP() << openError;
    MakeCamera();
    MakeMesh("Cube", MeshShape::Box, {0, 0, 0}, {3, 3, 3}, {1, 0, 0, 1}, true);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    Rect("Panel", canvas, {200, 200}, {0, 600})->AddComponent<Image>()->color = {0, 0, 1, 1};
    // An icon read from a file: the sprite keeps only the file's bytes, and each context gets
    // its pixels decoded again.
    const std::string png = MakeTempDir("ui-sprite") + "/yellow.png";
    const std::vector<uint8_t> yellow = [] {
        std::vector<uint8_t> px;
        for (int i = 0; i < 16 * 16; ++i) px.insert(px.end(), {255, 230, 0, 255});
        return px;
    }();
    ASSERT_TRUE(stbi_write_png(png.c_str(), 16, 16, 4, yellow.data(), 16 * 4));
    std::string error;
    Sprite* icon = Sprite::LoadFile(png, error);
    ASSERT_TRUE(icon) << error;
    EXPECT_EQ(icon->pixels(), yellow);
    Rect("Icon", canvas, {200, 200}, {0, -600})->AddComponent<Image>()->sprite = icon;
    const float cx = 270, cy = 480;
    for (int window = 0; window < 2; ++window) {
        SCOPED_TRACE(window == 0 ? "first window" : "window opened again");
        if (window == 1) {
            Window::Close();
            OpenWindow(false);
            ASSERT_TRUE(Renderer::hasGL()) << openError;
        }
        for (int frame = 0; frame < 2; ++frame) {
            Draw();
            const Rgb cube = At(cx, cy), panel = At(cx, cy + 300);
            EXPECT_GT(cube.r, 200);
            EXPECT_LT(cube.b, 60);
            EXPECT_GT(panel.b, 200);
            EXPECT_LT(panel.r, 60);
            const Rgb drawn = At(cx, cy - 300);
            EXPECT_GT(drawn.r, 220);
            EXPECT_GT(drawn.g, 200);
            EXPECT_LT(drawn.b, 40);
        }
    }
}

TEST_F(UiViewDrawTest, AViewDrawsTheParticlesItsCameraSees) {
    if (!openError.empty()) GTEST_SKIP() << openError;
    constexpr int UiLayer = 5;
    Camera* main = MakeCamera();
    main->cullingMask = LayerMask(~(1 << UiLayer));
    // A burst of big, still, opaque red particles far below the world on the UI layer.
    GameObject* burst = GameObject::Create("Burst");
    burst->layer = UiLayer;
    burst->transform()->SetPosition({0, -100, 0});
    auto* particles = burst->AddComponent<ParticleSystem>();
    particles->playOnAwake = false;
    particles->startSpeed = {0, 0};
    particles->startSize = {1.5f, 1.5f};
    particles->startLifetime = {10, 10};
    particles->startColors = {Color{1, 0, 0, 1}};
    particles->shape = ParticleShape::Point;
    particles->Emit(5);
    GameObject* camObj = GameObject::Create("ViewCamera");
    camObj->transform()->SetPosition({0, -100, -10});
    auto* viewCam = camObj->AddComponent<Camera>();
    viewCam->orthographic = true;
    viewCam->orthographicSize = 1;
    viewCam->cullingMask = LayerMask(1 << UiLayer);
    viewCam->SetEnabled(false);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    Rect("Under", canvas, {600, 600}, {0, 0})->AddComponent<Image>()->color = {0, 0, 1, 1};
    Rect("View", canvas, {400, 400}, {0, 0})->AddComponent<UiModelView>()->camera = viewCam;

    Draw();
    // The sprites' red middle over the blue under the view; the blue around it.
    const Rgb inView = At(270, 480);
    EXPECT_GT(inView.r, 120);
    EXPECT_LT(inView.b, 120);
    const Rgb outside = At(270 - 125, 480);
    EXPECT_GT(outside.b, 200);
    EXPECT_LT(outside.r, 60);
}

}  // namespace
}  // namespace Engine::Testing
