/*
 * Checks where rectangles land on the screen for given anchors, pivots, scales, rotation and
 * window sizes. The tests build a small hierarchy, read its corners through ScreenBox or
 * GetScreenCorners and compare them with boxes worked out by hand, in pixels from the lower-left.
 * No test here runs a frame itself, so the corners have to follow the current state of the
 * objects.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine::Testing {
namespace {

using LayoutTest = UiFixture;

struct Box {
    float x0, y0, x1, y1;  // screen pixels
};
// Corners 0 and 2 are the lower-left and upper-right ones, which describe the whole rect only
// while it is not rotated.
Box ScreenBox(GameObject* go) {
    Vector2 c[4];
    go->GetComponent<RectTransform>()->GetScreenCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}
void ExpectBox(const Box& got, const Box& want, const char* what) {
    EXPECT_NEAR(got.x0, want.x0, 0.01f) << what;
    EXPECT_NEAR(got.y0, want.y0, 0.01f) << what;
    EXPECT_NEAR(got.x1, want.x1, 0.01f) << what;
    EXPECT_NEAR(got.y1, want.y1, 0.01f) << what;
}

TEST_F(LayoutTest, AnchoredRectsFollowTheWindow) {
    struct Case {
        int w, h;
        float scale;
        Box corner, stretched, inner;
    };
    // A 200x100 badge pinned 20 units in from the top-right corner; a panel stretched to the
    // canvas with 50-unit margins; a 400x200 child centred in the panel, scaled by 0.5.
    const Case cases[] = {
        {540, 960, 0.5f, {430, 900, 530, 950}, {25, 25, 515, 935}, {220, 455, 320, 505}},
        {1080, 1920, 1.0f, {860, 1800, 1060, 1900}, {50, 50, 1030, 1870}, {440, 910, 640, 1010}},
        // A taller phone keeps the width and gains height.
        {1080, 2400, 1.0f, {860, 2280, 1060, 2380}, {50, 50, 1030, 2350}, {440, 1150, 640, 1250}},
        // A wider window keeps the reference height and gains width.
        {1440, 1920, 1.0f, {1220, 1800, 1420, 1900}, {50, 50, 1390, 1870}, {620, 910, 820, 1010}},
    };
    for (const Case& c : cases) {
        SetScreen(c.w, c.h);
        World::Reset();
        GameObject* canvas = MakeCanvas();
        GameObject* badge = MakeRect("Badge", canvas, {1, 1}, {200, 100}, {-20, -20});
        // With the pivot in the same corner as the anchor, the position is the offset of the
        // badge's own top-right corner.
        badge->GetComponent<RectTransform>()->pivot = {1, 1};
        GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {-100, -100});
        // Between spread anchors the size is added to the anchored span: 1080 - 100 = 980 wide,
        // leaving 50 on each side.
        panel->GetComponent<RectTransform>()->anchorMax = {1, 1};
        GameObject* inner = MakeRect("Inner", panel, {0.5f, 0.5f}, {400, 200});
        inner->transform()->SetLocalScale({0.5f, 0.5f, 1});

        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), c.scale);
        ExpectBox(ScreenBox(badge), c.corner, "corner badge");
        ExpectBox(ScreenBox(panel), c.stretched, "stretched panel");
        ExpectBox(ScreenBox(inner), c.inner, "scaled child");
    }
}

TEST_F(LayoutTest, LocalPositionIsTheAnchoredPositionAndRotationTurnsAboutThePivot) {
    GameObject* canvas = MakeCanvas();
    GameObject* button = MakeRect("Button", canvas, {0.5f, 0}, {160, 80}, {-90, 200});
    auto* rt = button->GetComponent<RectTransform>();
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-90, 200));
    // Game code and tweens move the Transform; the rect follows.
    button->transform()->SetLocalPosition({90, 200, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vector2(90, 200));
    ExpectBox(ScreenBox(button), {540 + 90 - 80, 200 - 40, 540 + 90 + 80, 200 + 40}, "moved");

    button->transform()->SetLocalEulerAngles({0, 0, 90});
    Vector2 c[4];
    // The corner order belongs to the rect, not the screen: corner 0 is now at the lower right as
    // seen.
    rt->GetScreenCorners(c);
    // Lower-left corner (-80, -40) turned a quarter anticlockwise lands at (40, -80).
    EXPECT_NEAR(c[0].x, 630 + 40, 0.01f);
    EXPECT_NEAR(c[0].y, 200 - 80, 0.01f);
}

TEST_F(LayoutTest, ObjectsWithoutRectTransformFillTheirParent) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect("Panel", canvas, {0.5f, 0.5f}, {600, 400});
    GameObject* group = GameObject::Create("Group");
    group->transform()->SetParent(panel->transform(), false);
    group->transform()->SetLocalPosition({10, 0, 0});
    GameObject* leaf = MakeRect("Leaf", group, {0, 0}, {100, 100});
    leaf->GetComponent<RectTransform>()->pivot = {0, 0};
    // The panel's lower-left is (540 - 300, 960 - 200) = (240, 760); the group moves that by 10 to
    // the right.
    ExpectBox(ScreenBox(leaf), {240 + 10, 760, 340 + 10, 860}, "leaf at the group's lower-left");
}

}  // namespace
}  // namespace Engine::Testing
