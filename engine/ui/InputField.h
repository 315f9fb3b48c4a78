#pragma once
// InputField: a one-line text field. A click focuses it (one field at a time holds the keyboard,
// and on a phone that raises the on-screen keyboard); while focused it takes the frame's typed
// text (Input::inputString): characters are appended up to `characterLimit`, "\b" removes the
// last character, "\n" (Return) ends the edit. A press anywhere else ends the edit too. Ending an
// edit raises onEndEdit with the text; every change of the text raises onValueChanged.
//
// The label shows the text as typed, never as rich text, with a caret while focused; the
// placeholder shows while the field is empty and not focused.
#include <cstdint>
#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class Text;

enum class InputContentType : uint8_t { Standard = 0, IntegerNumber = 1 };
template <>
struct EnumNames<InputContentType> {
    static constexpr const char* names[] = {"standard", "integerNumber"};
};

class InputField : public Selectable {
public:
    std::string text;
    Ref<Text> textComponent;  ///< the label showing the text
    Ref<Graphic> placeholder;
    int characterLimit = 0;  ///< characters (not bytes) at most; 0: no limit
    /// Standard takes any text; IntegerNumber takes digits and a leading minus sign only.
    InputContentType contentType = InputContentType::Standard;
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    /// Replaces the text (cut to the limit); raises onValueChanged when it changes.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    /// Takes the keyboard (another focused field ends its edit first).
    void ActivateInputField();
    /// Gives the keyboard back and raises onEndEdit; nothing when not focused.
    void DeactivateInputField();
    bool isFocused() const;
    /// The field holding the keyboard, or null.
    static InputField* focused();

    void OnPointerClick(const PointerEventData& e) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    /// Applies typed text; false when the edit ended on a Return.
    bool Type(const std::string& typed);
    bool Accepts(uint32_t codepoint, const std::string& before) const;
    void ShowText();
    void ReleaseFocus();
    bool caretShown_ = false;
};

}  // namespace Engine
