/*
 * Drives a Dropdown with simulated taps, a drag and direct calls, and checks its value, caption,
 * open list and change events. Each test builds its scene through Make, which logs every notified
 * value in changes, then looks up rows by object path and taps the screen point that CentreOf
 * computes. A row has to be looked up after the list is opened, and again after it scrolls,
 * because rows out of view have no object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine::Testing {
namespace {

class DropdownTest : public UiFixture {
protected:
    /// A drop-down of 400x100 at the canvas centre with a caption, and a log of its changes.
    Dropdown* Make(std::vector<std::string> options, int visibleRows = 6) {
        canvas = MakeCanvas();
        GameObject* go = MakeImage("Level", canvas, {0.5f, 0.5f}, {400, 100}, {0, 400});
        auto* caption = MakeRect("Label", go, {0.5f, 0.5f}, {360, 100})->AddComponent<Text>();
        auto* d = go->AddComponent<Dropdown>();
        d->captionText = caption;
        d->visibleRows = visibleRows;
        d->AddOptions(options);
        // Attached after the options are added, so the log holds nothing from the set-up itself.
        d->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
        Frames(1);
        return d;
    }
    static Vector2 CentreOf(const GameObject* obj) {
        UiNode node;
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning Vector2 does not allow.
        EXPECT_TRUE(Ui::ComputeNode(obj, node));
        return node.toScreen.Apply(node.rect.center());
    }
    // Row names join the zero-based index and the option text, so "Item 2: 3" is the third option,
    // "3". Null when no such row exists.
    static GameObject* Row(const std::string& name) {
        return GameObject::FindByPath("Canvas/Level List/" + name);
    }
    GameObject* canvas = nullptr;
    std::vector<int> changes;
};

TEST_F(DropdownTest, ClickingAnOptionChoosesItAndClosesTheList) {
    Dropdown* d = Make({"1", "2", "3"});
    EXPECT_EQ(d->value, 0);
    EXPECT_EQ(d->captionText->text, "1");
    Tap(CentreOf(d->gameObject()));
    ASSERT_TRUE(d->IsExpanded());
    ASSERT_NE(Row("Item 2: 3"), nullptr);
    Tap(CentreOf(Row("Item 2: 3")));
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->value, 2);
    EXPECT_EQ(d->captionText->text, "3");
    EXPECT_EQ(changes, (std::vector<int>{2}));

    // The option already chosen, and a click outside the list, change nothing.
    Tap(CentreOf(d->gameObject()));
    Tap(CentreOf(Row("Item 2: 3")));
    Tap(CentreOf(d->gameObject()));
    Tap(Px(540, 100));
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->value, 2);
    EXPECT_EQ(changes, (std::vector<int>{2}));
    // IsExpanded is already false before this frame; the list object itself is looked for only
    // after it.
    Frames(1);
    EXPECT_EQ(GameObject::FindByPath("Canvas/Level List"), nullptr);  // the closed list is gone
}

TEST_F(DropdownTest, ValuesAreClampedAndCodeCanSetOneSilently) {
    Dropdown* d = Make({"a", "b"});
    // With two options the valid indexes are 0 and 1, so 7 becomes 1 and -3 becomes 0, and the log
    // shows the clamped values.
    d->SetValue(7);
    EXPECT_EQ(d->value, 1);
    d->SetValue(-3);
    EXPECT_EQ(d->value, 0);
    d->SetValueWithoutNotify(1);
    EXPECT_EQ(d->value, 1);
    EXPECT_EQ(d->captionText->text, "b");
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
    // Emptying the options gives -1 and refilling them selects index 0, both without a change
    // event.
    d->ClearOptions();
    EXPECT_EQ(d->value, -1);
    d->AddOptions({"x", "y", "z"});
    EXPECT_EQ(d->value, 0);
    EXPECT_EQ(d->captionText->text, "x");
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
}

TEST_F(DropdownTest, WithNoOptionsTheListOpensEmptyAndNothingCanBeChosen) {
    Dropdown* d = Make({});
    EXPECT_EQ(d->value, -1);
    EXPECT_EQ(d->captionText->text, "");
    Tap(CentreOf(d->gameObject()));
    EXPECT_TRUE(d->IsExpanded());
    ASSERT_NE(GameObject::FindByPath("Canvas/Level List"), nullptr);
    EXPECT_EQ(GameObject::FindByPath("Canvas/Level List")->transform()->childCount(), 0u);
    Tap(CentreOf(GameObject::FindByPath("Canvas/Level List")));
    // With no options there is no index to clamp to, so the value stays -1 and nothing is
    // notified.
    d->SetValue(3);
    EXPECT_EQ(d->value, -1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(DropdownTest, ALongListScrollsByWholeRowsAndADragChoosesNothing) {
    std::vector<std::string> options;
    for (int i = 1; i <= 20; ++i) options.push_back(std::to_string(i));
    Dropdown* d = Make(options, 5);
    Tap(CentreOf(d->gameObject()));
    ASSERT_TRUE(d->IsExpanded());
    EXPECT_EQ(d->firstShownRow(), 0);
    EXPECT_NE(Row("Item 4: 5"), nullptr);
    EXPECT_EQ(Row("Item 5: 6"), nullptr);  // five rows at a time
    // Rows are 100 canvas units: a drag of 3.4 rows upwards brings options 4 to 8 into view.
    const Vector2 from = CentreOf(Row("Item 2: 3"));
    Press(from);
    Frames(1);
    // CentreOf gives screen pixels, so the 340 canvas units go through Px before they are added.
    Input::PushPointerMove(from + Vector2{0, Px(0, 340).y});
    Frames(1);
    // 340 / 100 = 3.4, cut to 3 whole rows: rows 3 to 7 are now shown.
    EXPECT_EQ(d->firstShownRow(), 3);
    Release(from + Vector2{0, Px(0, 340).y});
    Frames(1);
    EXPECT_TRUE(d->IsExpanded());
    EXPECT_TRUE(changes.empty());
    ASSERT_NE(Row("Item 7: 8"), nullptr);
    Tap(CentreOf(Row("Item 7: 8")));
    EXPECT_EQ(d->value, 7);
    EXPECT_EQ(changes, (std::vector<int>{7}));
    // Reopened, the list scrolls to keep the chosen option in view; it cannot scroll past the end.
    Tap(CentreOf(d->gameObject()));
    // Rows 5 to 9 are shown, with the chosen row 7 in the middle.
    EXPECT_EQ(d->firstShownRow(), 5);
    d->SetValueWithoutNotify(19);
    d->Hide();
    d->Show();
    // The last full window of five starts at 20 - 5 = 15.
    EXPECT_EQ(d->firstShownRow(), 15);
}

}  // namespace
}  // namespace Engine::Testing
