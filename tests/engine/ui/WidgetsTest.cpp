// Slider, filled images, masks, layout groups and 3D views inside the UI, checked through what
// the canvases would draw (UiMesh, no GL) and what catches the pointer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiModelView.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine::Testing {
namespace {

using WidgetsTest = UiFixture;

/// Screen bounds of every vertex drawn.
Rect DrawnBounds(const UiMesh& mesh) {
    if (mesh.vertices.empty()) return {};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UiVertex& v : mesh.vertices) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

TEST_F(WidgetsTest, SliderFillFollowsTheValueAndADragSetsIt) {
    GameObject* canvas = MakeCanvas();
    GameObject* bar = MakeImage("Bar", canvas, {0.5f, 0.5f}, {600, 60});
    auto* slider = bar->AddComponent<Slider>();
    GameObject* fill = MakeImage("Fill", bar, {0, 0}, {0, 0});
    slider->fillRect = fill->GetComponent<RectTransform>();
    std::vector<float> raised;
    slider->onValueChanged.AddListener([&](float v) { raised.push_back(v); });

    slider->SetValue(0.4f);
    Frames(1);
    Rect r;
    ASSERT_TRUE(Ui::ScreenRect(fill, r));
    EXPECT_NEAR(r.x, 240, 0.01f);  // the bar spans 240..840 on a 1080 screen
    EXPECT_NEAR(r.width, 240, 0.01f);

    slider->SetValue(0.4f);  // the same value raises nothing
    slider->SetValue(7);     // clamped
    EXPECT_FLOAT_EQ(slider->GetValue(), 1);
    ASSERT_EQ(raised, (std::vector<float>{0.4f, 1.0f}));

    // A press at three quarters of the track, then a drag back to the start.
    Press({240 + 450, 960});
    Frames(1);
    EXPECT_NEAR(slider->GetValue(), 0.75f, 1e-4f);
    Input::PushPointerMove({100, 960});
    Frames(1);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0);
    Release({100, 960});
    Frames(1);

    // Not interactable: a press moves nothing, code still sets it.
    slider->interactable = false;
    Tap({240 + 300, 960});
    EXPECT_FLOAT_EQ(slider->GetValue(), 0);
    slider->value = 0.25f;  // a plain write shows by the frame's end
    Frames(1);
    ASSERT_TRUE(Ui::ScreenRect(fill, r));
    EXPECT_NEAR(r.width, 150, 0.01f);
}

TEST_F(WidgetsTest, FilledImagesDrawOnlyTheirPart) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeImage("Fill", canvas, {0.5f, 0.5f}, {400, 200});
    auto* img = go->GetComponent<Image>();
    img->type = ImageType::Filled;
    UiMesh mesh;
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Rect want;  // screen pixels; the image spans 340..740 x 860..1060
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {340, 860, 100, 200}},
        {FillMethod::Horizontal, 1, 0.25f, {640, 860, 100, 200}},
        {FillMethod::Vertical, 0, 0.5f, {340, 860, 400, 100}},
        {FillMethod::Vertical, 1, 0.5f, {340, 960, 400, 100}},
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        Ui::BuildMesh(mesh);
        const Rect got = DrawnBounds(mesh);
        EXPECT_NEAR(got.x, c.want.x, 0.01f);
        EXPECT_NEAR(got.y, c.want.y, 0.01f);
        EXPECT_NEAR(got.width, c.want.width, 0.01f);
        EXPECT_NEAR(got.height, c.want.height, 0.01f);
        // The corners are the whole box's: every vertex measures from its centre.
        for (const UiVertex& v : mesh.vertices) {
            EXPECT_FLOAT_EQ(v.hw, 200);
            EXPECT_FLOAT_EQ(v.hh, 100);
        }
    }
    img->fillAmount = 0;
    Ui::BuildMesh(mesh);
    EXPECT_TRUE(mesh.vertices.empty());

    // Radial from the top, clockwise, a quarter: the fan covers the upper right only.
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = 0;
    img->fillAmount = 0.25f;
    Ui::BuildMesh(mesh);
    ASSERT_FALSE(mesh.vertices.empty());
    for (const UiVertex& v : mesh.vertices) {
        EXPECT_GE(v.lx, -0.01f);
        EXPECT_GE(v.ly, -0.01f);
    }
}

TEST_F(WidgetsTest, AMaskClipsDrawingAndPointerBelowIt) {
    GameObject* canvas = MakeCanvas();
    GameObject* window = MakeImage("Window", canvas, {0.5f, 0.5f}, {400, 400});
    window->AddComponent<RectMask2D>();
    GameObject* inner = MakeRect("Inner", window, {0.5f, 0.5f}, {200, 200});
    inner->AddComponent<RectMask2D>();
    // Reaches out of both masks to the right.
    GameObject* wide = MakeImage("Wide", inner, {0.5f, 0.5f}, {1000, 100}, {400, 0});

    UiMesh mesh;
    Ui::BuildMesh(mesh);
    ASSERT_EQ(mesh.batches.size(), 2u);
    EXPECT_FALSE(mesh.batches[0].clipped);  // the window's own face
    ASSERT_TRUE(mesh.batches[1].clipped);
    const Rect clip = mesh.batches[1].clip;  // both masks: the inner 200x200
    EXPECT_FLOAT_EQ(clip.x, 440);
    EXPECT_FLOAT_EQ(clip.y, 860);
    EXPECT_FLOAT_EQ(clip.width, 200);
    EXPECT_FLOAT_EQ(clip.height, 200);

    // Inside the wide bar but outside the masks: the window below catches it.
    EXPECT_EQ(EventSystem::Raycast({700, 960}), window);
    EXPECT_EQ(EventSystem::Raycast({600, 960}), wide);
    EXPECT_EQ(EventSystem::Raycast({900, 960}), nullptr);
}

TEST_F(WidgetsTest, LayoutGroupLinesUpActiveChildren) {
    GameObject* canvas = MakeCanvas();
    GameObject* row = MakeRect("Row", canvas, {0.5f, 0.5f}, {1000, 100});
    auto* layout = row->AddComponent<LayoutGroup>();
    layout->spacing = 20;
    GameObject* icons[3];
    for (int i = 0; i < 3; ++i)
        icons[i] = MakeImage("Icon" + std::to_string(i), row, {0, 0}, {100, 100});
    Frames(1);
    Rect r;
    ASSERT_TRUE(Ui::ScreenRect(icons[0], r));
    EXPECT_FLOAT_EQ(r.x, 540 - 170);  // three of 100 with 20 between, centred
    ASSERT_TRUE(Ui::ScreenRect(icons[2], r));
    EXPECT_FLOAT_EQ(r.x, 540 + 70);

    icons[1]->SetActive(false);  // the others close up by the end of the frame
    Frames(1);
    ASSERT_TRUE(Ui::ScreenRect(icons[2], r));
    EXPECT_FLOAT_EQ(r.x, 540 + 10);

    layout->alignment = LayoutAlignment::Start;
    layout->axis = LayoutAxis::Vertical;
    Frames(1);
    ASSERT_TRUE(Ui::ScreenRect(icons[0], r));
    EXPECT_FLOAT_EQ(r.y, 960 - 50);  // the column starts at the top of the 100-high row
}

TEST_F(WidgetsTest, ModelViewsDrawAtTheirPlaceInTheCanvasAndFollowTheirFrame) {
    GameObject* canvas = MakeCanvas();
    GameObject* camObj = GameObject::Create("ModelCamera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->SetEnabled(false);

    GameObject* row = MakeRect("Row", canvas, {0.5f, 0.5f}, {900, 300});
    MakeImage("Under", row, {0.5f, 0.5f}, {300, 300});
    GameObject* button = MakeRect("Button", row, {0.5f, 0.5f}, {200, 200}, {300, 0});
    auto* view = button->AddComponent<UiModelView>();
    view->camera = cam;
    view->frame = row->GetComponent<RectTransform>();
    MakeImage("Over", row, {0.5f, 0.5f}, {100, 100});

    UiMesh mesh;
    Ui::BuildMesh(mesh);
    ASSERT_EQ(mesh.views.size(), 1u);
    const UiViewPass& v = mesh.views[0];
    EXPECT_EQ(v.camera, cam);
    EXPECT_EQ(v.batch, 1u);  // after the image under it, before the one over it
    ASSERT_EQ(mesh.batches.size(), 2u);
    EXPECT_FLOAT_EQ(v.viewport.x, 90);  // the row's rect
    EXPECT_FLOAT_EQ(v.viewport.width, 900);
    EXPECT_FLOAT_EQ(v.clip.x, 740);  // the button's
    EXPECT_FLOAT_EQ(v.clip.width, 200);
    EXPECT_EQ(EventSystem::Raycast({840, 960}), nullptr);  // a view catches no pointer

    // Half way off the screen: the clip stops at its edge.
    SetScreen(540, 960);
    button->transform()->SetLocalPosition({500, 0, 0});
    Ui::BuildMesh(mesh);
    ASSERT_EQ(mesh.views.size(), 1u);
    EXPECT_FLOAT_EQ(mesh.views[0].clip.xMax(), 540);

    // Scaled to 0, or its frame hidden: nothing drawn.
    button->transform()->SetLocalScale({0, 0, 1});
    Ui::BuildMesh(mesh);
    EXPECT_TRUE(mesh.views.empty());
    button->transform()->SetLocalScale({1, 1, 1});
    row->transform()->SetLocalScale({1, 0, 1});
    Ui::BuildMesh(mesh);
    EXPECT_TRUE(mesh.views.empty());
}

TEST_F(WidgetsTest, APressedButtonShrinksAsDrawnAndSpringsBack) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeImage("Button", canvas, {0.5f, 0.5f}, {400, 200});
    auto* button = go->AddComponent<Button>();
    button->pressedScale = 0.92f;
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    UiMesh mesh;
    Press({540, 960});
    Frames(12);
    Ui::BuildMesh(mesh);
    EXPECT_NEAR(DrawnBounds(mesh).width, 400 * 0.92f, 0.5f);
    // What catches the pointer keeps its size: a release at the edge still clicks.
    Release({540 + 199, 960});
    Frames(12);
    EXPECT_EQ(clicks, 1);
    Ui::BuildMesh(mesh);
    EXPECT_NEAR(DrawnBounds(mesh).width, 400, 0.01f);
}

TEST_F(WidgetsTest, AnOrthographicCameraMapsScreenAndWorldBothWays) {
    GameObject* go = GameObject::Create("Cam");
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 4;
    go->transform()->SetPosition({1, 2, -10});
    // 1080x1920: the view is 8 m high and 4.5 m wide.
    const Vector3 s = cam->WorldToScreenPoint({1 + 2.25f, 2 - 2, 5});
    EXPECT_NEAR(s.x, 1080, 1e-3f);
    EXPECT_NEAR(s.y, 960 - 480, 1e-3f);
    EXPECT_NEAR(s.z, 15, 1e-4f);
    const Ray ray = cam->ScreenPointToRay({1080, 480, 0});
    EXPECT_NEAR(ray.direction.z, 1, 1e-6f);
    EXPECT_NEAR(ray.origin.x, 3.25f, 1e-4f);
    EXPECT_NEAR(ray.origin.y, 0, 1e-4f);
    const Vector3 w = cam->ScreenToWorldPoint({540, 960, 3});
    EXPECT_NEAR(w.x, 1, 1e-4f);
    EXPECT_NEAR(w.z, -7, 1e-4f);
}

}  // namespace
}  // namespace Engine::Testing
