/*
 * Checks which object a pointer reaches and what Button and Toggle make of it. Input is queued in
 * screen pixels and handled when a frame runs, while some tests ask EventSystem::Raycast directly.
 * The target depends on canvas sorting order, sibling order, visibility and raycastTarget, and a
 * click on an object without a handler is passed to one above it in the hierarchy. Several tests
 * count clicks on a full-screen button at the back to show what a panel or tip lets through.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiMesh.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine::Testing {
namespace {

using PointerTest = UiFixture;

// One step of a scripted gesture. The pointer steps read only the point, SetInteractable only the
// flag, and HideButton and Cover neither.
struct Op {
    enum Kind { Down, Drag, Up, SetInteractable, MoveButton, MoveSecond, HideButton, Cover } kind;
    Vector2 at;  // canvas units from the lower-left; for a move, the new anchored position
    bool flag = false;
};

TEST_F(PointerTest, ClickOnlyOnReleaseOverTheSameButtonWhileInteractable) {
    // The first button spans 390 to 690 by 900 to 1020, so "on" is its centre. "other" is the
    // centre of the second button, 960 + 440 = 1400, and "off" lies outside both.
    const Vector2 on{540, 960}, off{100, 100}, other{540, 1400};
    struct Case {
        const char* what;
        std::vector<Op> ops;
        int clicks;
    };
    // Moving the first button by 300 puts it at 1200 to 1320: clear of the pressed point at 960
    // and still below the second button, which starts at 1340. So in those cases nothing but the
    // stated step decides whether the tap counts.
    const Case cases[] = {
        {"press and release on it", {{Op::Down, on}, {Op::Up, on}}, 1},
        {"released elsewhere", {{Op::Down, on}, {Op::Up, off}}, 0},
        {"pressed elsewhere, released on it", {{Op::Down, off}, {Op::Up, on}}, 0},
        {"pressed on it, released on another button", {{Op::Down, on}, {Op::Up, other}}, 0},
        {"not interactable", {{Op::SetInteractable, {}, false}, {Op::Down, on}, {Op::Up, on}}, 0},
        {"made not interactable while held",
         {{Op::Down, on}, {Op::SetInteractable, {}, false}, {Op::Up, on}},
         0},
        {"made interactable again",
         {{Op::SetInteractable, {}, false},
          {Op::SetInteractable, {}, true},
          {Op::Down, on},
          {Op::Up, on}},
         1},
        // A button growing or sliding in leaves the point a tap pressed on it.
        {"moved out from under a tap that stayed put",
         {{Op::Down, on}, {Op::MoveButton, {0, 300}}, {Op::Up, on}},
         1},
        {"moved out from under a finger that then moved",
         {{Op::Down, on}, {Op::MoveButton, {0, 300}}, {Op::Up, off}},
         0},
        {"moved away and another button slid under the tap",
         {{Op::Down, on}, {Op::MoveButton, {0, 300}}, {Op::MoveSecond, {0, 0}}, {Op::Up, on}},
         0},
        {"moved away and hidden",
         {{Op::Down, on}, {Op::MoveButton, {0, 300}}, {Op::HideButton, {}}, {Op::Up, on}},
         0},
        {"moved away and covered by a panel that takes no click",
         {{Op::Down, on}, {Op::MoveButton, {0, 300}}, {Op::Cover, {}}, {Op::Up, on}},
         0},
        {"moved away under a finger that dragged off and came back",
         {{Op::Down, on},
          {Op::MoveButton, {0, 300}},
          {Op::Drag, off},
          {Op::Drag, on},
          {Op::Up, on}},
         0},
        {"dragged off and back onto the button where it stands",
         {{Op::Down, on}, {Op::Drag, off}, {Op::Drag, on}, {Op::Up, on}},
         1},
    };
    for (const Case& c : cases) {
        World::Reset();
        GameObject* canvas = MakeCanvas();
        auto* button = MakeImage("Play", canvas, {0.5f, 0.5f}, {300, 120})->AddComponent<Button>();
        auto* second =
            MakeImage("Shop", canvas, {0.5f, 0.5f}, {300, 120}, {0, 440})->AddComponent<Button>();
        int clicks = 0, secondClicks = 0;
        button->onClick.AddListener([&] { ++clicks; });
        second->onClick.AddListener([&] { ++secondClicks; });
        // Steps that change the scene use continue, which goes on to the next step without running
        // a frame. The change and the pointer event after it are therefore first seen in the same
        // frame, as when a button moves just before the finger lifts.
        for (const Op& op : c.ops) {
            switch (op.kind) {
                case Op::SetInteractable:
                    button->interactable = op.flag;
                    continue;
                case Op::MoveButton:
                case Op::MoveSecond:
                    (op.kind == Op::MoveButton ? button : second)
                        ->GetComponent<RectTransform>()
                        ->SetAnchoredPosition(op.at);
                    continue;
                case Op::HideButton:
                    // Hidden by scale, so the object stays active.
                    button->transform()->SetLocalScale({0, 0, 1});
                    continue;
                case Op::Cover:
                    // Made last, so it is on top, and it has no Button: it catches the pointer
                    // without giving the click to anyone.
                    MakeImage("Cover", canvas, {0.5f, 0.5f}, {1080, 1920});
                    continue;
                default:
                    break;
            }
            if (op.kind == Op::Drag) {
                Input::PushPointerMove(Px(op.at.x, op.at.y));
            } else {
                (op.kind == Op::Down ? Press : Release)(Px(op.at.x, op.at.y));
            }
            Frames(1);
        }
        // One more frame, so that a click raised late would still be counted.
        Frames(1);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // Holds in every case, including the release over the second button and the one where it
        // slides under the tap.
        EXPECT_EQ(secondClicks, 0) << c.what;
    }
}

TEST_F(PointerTest, PressedTintShowsWhileHeldAndDisabledTintWhenNotInteractable) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeImage("Play", canvas, {0.5f, 0.5f}, {300, 120});
    auto* button = go->AddComponent<Button>();
    Image* face = go->GetComponent<Image>();
    // The tint is read after a frame here and after each change below, since setting interactable
    // or queuing a press does not by itself promise a new colour.
    Frames(1);
    EXPECT_EQ(face->tint(), button->normalColor);
    Press(Px(540, 960));
    Frames(1);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(face->tint(), button->pressedColor);
    Release(Px(540, 960));
    Frames(1);
    EXPECT_EQ(face->tint(), button->normalColor);
    button->interactable = false;
    Frames(1);
    EXPECT_EQ(face->tint(), button->disabledColor);
}

TEST_F(PointerTest, HiddenPanelsCatchNothingAndTheTopmostTargetWins) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture and receive the
        // panel as their argument.
        void (*hide)(GameObject* panel);
        // True when the tap goes to the panel's own button, false when it falls through to the one
        // behind.
        bool panelGetsIt;
        bool panelDrawn;
    };
    const Case cases[] = {
        {"shown", [](GameObject*) {}, true, true},
        {"scaled to 0",
         [](GameObject* p) {
             p->transform()->SetLocalScale({0, 0, 0});
         },
         false, false},
        {"scaled to 0 on one axis",
         [](GameObject* p) {
             p->transform()->SetLocalScale({1, 0, 1});
         },
         false, false},
        {"inactive", [](GameObject* p) { p->SetActive(false); }, false, false},
        {"image not a raycast target",
         [](GameObject* p) {
             // Both images have to let go: the tapped point lies inside the button and the panel,
             // so either one left on would keep the tap from the button behind. They are still
             // drawn.
             p->transform()->Find("Ok")->gameObject()->GetComponent<Image>()->raycastTarget = false;
             p->GetComponent<Image>()->raycastTarget = false;
         },
         false, true},
    };
    for (const Case& c : cases) {
        World::Reset();
        GameObject* canvas = MakeCanvas();
        // A full-screen button under a panel whose own button sits on top of it.
        GameObject* back = MakeImage("Back", canvas, {0.5f, 0.5f}, {1080, 1920});
        GameObject* panel = MakeImage("Panel", canvas, {0.5f, 0.5f}, {800, 600});
        GameObject* ok = MakeImage("Ok", panel, {0.5f, 0.5f}, {300, 120});
        int backClicks = 0, okClicks = 0;
        back->AddComponent<Button>()->onClick.AddListener([&] { ++backClicks; });
        ok->AddComponent<Button>()->onClick.AddListener([&] { ++okClicks; });
        c.hide(panel);
        // All three rects are centred on this point, so visibility and stacking alone decide who
        // gets the tap.
        Tap(Px(540, 960));
        EXPECT_EQ(okClicks, c.panelGetsIt ? 1 : 0) << c.what;
        EXPECT_EQ(backClicks, c.panelGetsIt ? 0 : 1) << c.what;

        // What catches nothing because it is hidden also draws nothing.
        auto vertices = [] {
            UiMesh mesh;
            Ui::BuildMesh(mesh);
            return mesh.vertices.size();
        };
        // Compares the whole mesh with the panel as the case left it and with the panel switched
        // off. A panel that draws nothing adds no vertices, so the two counts are equal.
        const size_t withPanel = vertices();
        const bool wasActive = panel->activeSelf();
        panel->SetActive(false);
        const size_t backOnly = vertices();
        // Restores the state found, which for the "inactive" case is still inactive.
        panel->SetActive(wasActive);
        EXPECT_EQ(withPanel > backOnly, c.panelDrawn) << c.what;
    }
}

TEST_F(PointerTest, DrawingOrderDecidesTheTarget) {
    GameObject* low = MakeCanvas("Low");
    GameObject* high = MakeCanvas("High");
    // The canvas with the higher order is on top, whatever the order in which the two were made.
    high->GetComponent<Canvas>()->sortingOrder = 1;
    low->GetComponent<Canvas>()->sortingOrder = 0;
    GameObject* a = MakeImage("A", high, {0.5f, 0.5f}, {200, 200});
    GameObject* b = MakeImage("B", high, {0.5f, 0.5f}, {200, 200});  // later sibling: on top of A
    GameObject* underneath = MakeImage("C", low, {0.5f, 0.5f}, {400, 400});
    EXPECT_EQ(EventSystem::Raycast(Px(540, 960)), b);
    // The first sibling is drawn first, which puts B under A.
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(EventSystem::Raycast(Px(540, 960)), a);
    // A and B reach 100 units from the centre and C reaches 200, so a point 150 to the right is on
    // C alone.
    EXPECT_EQ(EventSystem::Raycast(Px(540 + 150, 960)), underneath);  // outside A and B
    // Now below the other canvas at 0, so even A and B together lose to C.
    high->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(EventSystem::Raycast(Px(540, 960)), underneath);
    // A label over a button still lets the button take the click.
    GameObject* label = MakeImage("Label", underneath, {0.5f, 0.5f}, {100, 50});
    underneath->AddComponent<Button>();
    // The raycast hits the label, which has no handler; ClickHandlerOf then finds the button on
    // its parent.
    EXPECT_EQ(EventSystem::ClickHandlerOf(EventSystem::Raycast(Px(540, 960))), underneath);
    EXPECT_EQ(EventSystem::Raycast(Px(540, 960)), label);
}

TEST_F(PointerTest, ToggleRaisesItsChangeOnlyOnANewValue) {
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeImage("Music", canvas, {0.5f, 0.5f}, {200, 100});
    GameObject* mark = MakeImage("Mark", go, {0.5f, 0.5f}, {80, 80});
    auto* toggle = go->AddComponent<Toggle>();
    // The graphic is shown while the toggle is on and disabled while it is off.
    toggle->graphic = mark->GetComponent<Image>();
    Frames(1);
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });

    // A new toggle starts on, so this sets the value it already has.
    toggle->SetIsOn(true);  // already on
    EXPECT_TRUE(seen.empty());
    toggle->SetIsOn(false);
    toggle->SetIsOn(false);
    EXPECT_EQ(seen, std::vector<bool>({false}));
    EXPECT_FALSE(mark->GetComponent<Image>()->enabled());

    // Code may set a non-interactable toggle (the settings start that way); a click may not.
    toggle->interactable = false;
    toggle->SetIsOn(true);
    EXPECT_EQ(seen, std::vector<bool>({false, true}));
    Tap(Px(540, 960));
    EXPECT_TRUE(toggle->isOn);
    toggle->interactable = true;
    // Goes through the same tap as above; only interactable differs, and this time the value flips
    // and is notified.
    Tap(Px(540, 960));
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(seen, std::vector<bool>({false, true, false}));
    // Skips the event but still updates the graphic.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(mark->GetComponent<Image>()->enabled());
}

TEST_F(PointerTest, IsPointerOverUiFollowsTheTargetsUnderThePointer) {
    GameObject* canvas = MakeCanvas();
    // Anchored to the top edge with its centre 100 below it, the strip covers 1720 to 1920: 1900
    // is over it and 900 is not.
    MakeImage("Top", canvas, {0.5f, 1}, {1080, 200}, {0, -100});
    Input::PushPointerMove(Px(540, 1900));
    Frames(1);
    EXPECT_TRUE(EventSystem::IsPointerOverUi());
    Input::PushPointerMove(Px(540, 900));
    Frames(1);
    EXPECT_FALSE(EventSystem::IsPointerOverUi());
}

// A tip made from a template under the canvas: each copy's button is bound to its own label, the
// copy draws at once, and a delayed destroy takes it off the screen and out of the pointer's way.
TEST_F(PointerTest, CopiesUnderTheCanvasBindToTheirOwnPartsAndGoAwayOnTime) {
    GameObject* canvas = MakeCanvas();
    GameObject* back = MakeImage("Back", canvas, {0.5f, 0.5f}, {1080, 1920});
    int backClicks = 0;
    back->AddComponent<Button>()->onClick.AddListener([&] { ++backClicks; });

    GameObject* original = MakeImage("Tip", canvas, {0.5f, 0.5f}, {500, 120});
    GameObject* label = GameObject::Create("Label");
    label->transform()->SetParent(original->transform(), false);
    auto* text = label->AddComponent<Text>();
    // Keeps the label out of raycasts, so a tap on the tip lands on its image, which carries the
    // button.
    text->raycastTarget = false;
    auto* button = original->AddComponent<Button>();
    // The call holds a pointer to the original's label. Instantiate has to redirect it to the
    // copy's label, or a tap on the copy would change the template.
    button->onClick.calls.push_back({text, "SetText", "tapped"});
    original->SetActive(false);  // the template itself never shows

    GameObject* copy = Object::Instantiate(original, canvas->transform());
    // The copy was made from an inactive template and has to be switched on.
    copy->SetActive(true);
    copy->transform()->Find("Label")->gameObject()->GetComponent<Text>()->SetText("钻石不足！！");
    // The delay is one second, so the copy lives through the tap below and is gone after
    // Seconds(1.0). Do not use the pointer after that point.
    Object::Destroy(copy, 1.0f);
    Frames(1);

    // Counts glyph vertices over the whole mesh, so text from any other label would be included.
    auto tipGlyphs = [] {
        UiMesh mesh;
        Ui::BuildMesh(mesh);
        size_t n = 0;
        for (const UiVertex& v : mesh.vertices)
            n += v.fill == static_cast<float>(UiFill::Glyph) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(tipGlyphs(), 6u * 6u);  // six glyphs of two triangles
    // The copy was added after the back button and covers this point, so it takes the tap and the
    // count behind stays 0.
    Tap(Px(540, 960));
    EXPECT_EQ(copy->transform()->Find("Label")->gameObject()->GetComponent<Text>()->text, "tapped");
    EXPECT_EQ(text->text, "");  // the original's label is not the copy's
    EXPECT_EQ(backClicks, 0);

    Seconds(1.0);
    EXPECT_EQ(tipGlyphs(), 0u);
    // The same point now reaches the button behind, which shows that the tip no longer catches the
    // pointer.
    Tap(Px(540, 960));
    EXPECT_EQ(backClicks, 1);
}

}  // namespace
}  // namespace Engine::Testing
