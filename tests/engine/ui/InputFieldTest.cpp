/*
 * Feeds text, key taps and pointer taps to InputField objects and checks their text, focus,
 * placeholder and events. Make builds a field with its label and placeholder and logs both events
 * in values and ends; Type and Key queue input and run one frame so that it is handled. Text
 * reaches a field only while it has focus, so a test first taps it or calls ActivateInputField.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace Engine::Testing {
namespace {

class InputFieldTest : public UiFixture {
protected:
    InputField* Make(const std::string& name, Vector2 pos) {
        // Fields made in one test share a canvas. After World::Reset this pointer has to be
        // cleared, or the next field would be parented to a destroyed object.
        if (!canvas) canvas = MakeCanvas();
        GameObject* go = MakeImage(name, canvas, {0.5f, 0.5f}, {500, 100}, pos);
        auto* label = MakeRect("Text", go, {0.5f, 0.5f}, {460, 100})->AddComponent<Text>();
        auto* hint = MakeRect("Placeholder", go, {0.5f, 0.5f}, {460, 100})->AddComponent<Text>();
        hint->SetText("输入数字");
        auto* f = go->AddComponent<InputField>();
        f->textComponent = label;
        f->placeholder = hint;
        f->onValueChanged.AddListener([this](std::string t) { values.push_back(std::move(t)); });
        f->onEndEdit.AddListener([this](std::string t) { ends.push_back(std::move(t)); });
        return f;
    }
    static void Type(const std::string& text) {
        Input::PushText(text);
        Frames(1);
    }
    static void Key(KeyCode key) {
        Input::PushKeyTap(key);
        Frames(1);
    }
    GameObject* canvas = nullptr;
    std::vector<std::string> values, ends;
};

TEST_F(InputFieldTest, AFocusedFieldTakesTypedTextUntilReturn) {
    InputField* f = Make("Gold", {0, 0});
    Frames(1);
    Type("99");
    EXPECT_EQ(f->text, "");  // not focused: typing goes nowhere
    EXPECT_TRUE(f->placeholder->enabled());
    Tap(Px(540, 960));
    ASSERT_TRUE(f->isFocused());
    EXPECT_TRUE(Input::textInputWanted());
    // Focus alone hides the placeholder; the text is still empty here.
    EXPECT_FALSE(f->placeholder->enabled());
    Type("1金<b>");
    EXPECT_EQ(f->text, "1金<b>");
    EXPECT_FALSE(f->textComponent->supportRichText);  // shown as typed
    // Four taps remove ">", "b", "<" and then "金", which is three bytes in UTF-8 but one
    // character.
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    EXPECT_EQ(f->text, "1");  // a Chinese character goes in one Backspace
    // A backspace inside typed text deletes too: "1" becomes "12", then "1", then "13".
    Type("2\b3");
    EXPECT_EQ(f->text, "13");
    EXPECT_TRUE(ends.empty());
    Key(KeyCode::Return);
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(Input::textInputWanted());
    EXPECT_EQ(f->textComponent->text, "13");  // no caret once the edit ended
    EXPECT_EQ(ends, (std::vector<std::string>{"13"}));
    EXPECT_EQ(values.back(), "13");
    Type("4");
    EXPECT_EQ(f->text, "13");
}

TEST_F(InputFieldTest, LimitsAndContentTypesFilterWhatIsTyped) {
    struct Case {
        InputContentType type;
        int limit;
        const char* typed;
        const char* text;
    };
    // The limit counts characters, not bytes, so "金币abc" with limit 3 keeps "金币a"; 0 means no
    // limit. An integer field keeps digits and a leading minus: "-1a2-3.5" loses the letter, the
    // second minus and the point.
    const Case cases[] = {
        {InputContentType::Standard, 3, "金币abc", "金币a"},
        {InputContentType::IntegerNumber, 0, "-1a2-3.5", "-1235"},
        {InputContentType::IntegerNumber, 2, "1234", "12"},
    };
    for (const Case& c : cases) {
        World::Reset();
        canvas = nullptr;
        InputField* f = Make("Field", {0, 0});
        f->contentType = c.type;
        f->characterLimit = c.limit;
        Frames(1);
        f->ActivateInputField();
        Type(c.typed);
        EXPECT_EQ(f->text, c.text) << c.typed;
    }
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEditBeforeTheButtonSeesIt) {
    InputField* first = Make("First", {0, 0});
    InputField* second = Make("Second", {0, 300});
    auto* ok = MakeImage("Ok", canvas, {0.5f, 0.5f}, {200, 100}, {0, -300})->AddComponent<Button>();
    std::string seenByButton;
    // Starts as true so that the test also fails if the click never arrives.
    bool focusedAtClick = true;
    ok->onClick.AddListener([&] {
        seenByButton = first->text;
        focusedAtClick = first->isFocused();
    });
    Frames(1);
    first->ActivateInputField();
    Type("12");
    // Focus moves straight from one field to the other, which ends the first edit with "12".
    Tap(Px(540, 960 + 300));  // the other field takes the keyboard
    EXPECT_FALSE(first->isFocused());
    EXPECT_TRUE(second->isFocused());
    Type("7");
    EXPECT_EQ(first->text, "12");
    EXPECT_EQ(second->text, "7");
    first->ActivateInputField();
    EXPECT_FALSE(second->isFocused());
    Tap(Px(540, 960 - 300));
    EXPECT_EQ(seenByButton, "12");
    EXPECT_FALSE(focusedAtClick);
    // One entry for each edit ended, in order. The last "12" shows that the event is raised even
    // when the text did not change during that edit.
    EXPECT_EQ(ends, (std::vector<std::string>{"12", "7", "12"}));
}

}  // namespace
}  // namespace Engine::Testing
