/*
 * Keeps one shared reference to the field being edited and turns each frame's typed text into
 * changes of that field's string. Update hands the input to Type, which edits a copy and commits
 * it through SetText, and ShowText then redraws label, caret and placeholder. Ending an edit gives
 * up the focus before the label is redrawn and the event raised. Lengths are counted in UTF-8
 * sequences, so neither the limit nor a backspace splits a well-formed character.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace Engine {

UPFLOAT_REGISTER(InputField, "InputField") {
    t.Base<Selectable>();
    t.Field("text", &InputField::text);
    t.Field("textComponent", &InputField::textComponent);
    t.Field("placeholder", &InputField::placeholder);
    t.Field("characterLimit", &InputField::characterLimit);
    t.Field("contentType", &InputField::contentType);
    t.Field("onValueChanged", &InputField::onValueChanged);
    t.Field("onEndEdit", &InputField::onEndEdit);
    t.Handler("SetText", &InputField::SetText);
    t.Handler("ActivateInputField", &InputField::ActivateInputField);
    t.Handler("DeactivateInputField", &InputField::DeactivateInputField);
}

namespace {

Ref<InputField>& Focus() {
    static Ref<InputField> field;
    return field;
}

/// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte, so text that is not
/// UTF-8 still moves on byte by byte).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// A sequence cut short at the end counts as one character: the index steps past the size and the
// loop stops.
size_t CountCharacters(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += SequenceLength(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

/// Cuts `s` to at most `limit` characters (0: no limit), never inside a character.
std::string CutTo(std::string s, int limit) {
    if (limit <= 0) return s;
    // With limit 2, "aé€" (1 + 2 + 3 bytes) stops at i = 3 and keeps "aé".
    size_t i = 0;
    for (int n = 0; i < s.size() && n < limit; ++n)
        i += SequenceLength(static_cast<unsigned char>(s[i]));
    // A truncated last sequence can carry i past the end; without this test resize would pad the
    // string with zero bytes.
    if (i < s.size()) s.resize(i);
    return s;
}

void EraseLastCharacter(std::string& s) {
    if (s.empty()) return;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte: in "a€", 4 bytes, i goes
    // from 3 to 1 and "a" remains.
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.resize(i);
}

}  // namespace

InputField* InputField::focused() {
    InputField* f = Focus().Get();
    return f && !f->IsDestroyed() ? f : nullptr;
}

bool InputField::isFocused() const {
    return focused() == this;
}

void InputField::SetTextWithoutNotify(std::string value) {
    text = CutTo(std::move(value), characterLimit);
    ShowText();
}

void InputField::SetText(std::string value) {
    // Compared after the cut, so with limit 3, setting "abcd" over "abc" raises nothing.
    const std::string before = text;
    SetTextWithoutNotify(std::move(value));
    if (text != before) onValueChanged.Invoke(text);
}

void InputField::ActivateInputField() {
    if (isFocused() || !IsInteractable()) return;
    // Must come before the lines below: the other field's release clears the shared focus and
    // turns text input off, which would undo this field's claim.
    if (InputField* other = focused()) other->DeactivateInputField();
    Focus() = this;
    Input::SetTextInputWanted(true);
    ShowText();
}

void InputField::ReleaseFocus() {
    Focus() = nullptr;
    Input::SetTextInputWanted(false);
}

void InputField::DeactivateInputField() {
    if (!isFocused()) return;
    ReleaseFocus();
    ShowText();
    // Raised last, when the field is already unfocused and its label has no caret, so a handler
    // may activate a field again.
    onEndEdit.Invoke(text);
}

// `before` is the text ahead of the new character, so a minus sign passes only as the first one.
bool InputField::Accepts(uint32_t codepoint, const std::string& before) const {
    if (contentType == InputContentType::IntegerNumber)
        return (codepoint >= '0' && codepoint <= '9') || (codepoint == '-' && before.empty());
    return codepoint >= 0x20 && codepoint != 0x7F;
}

// Typing "3\b4\n5" after "12" gives "123", "12", "124", then ends; the 5 is dropped. SetText runs
// once, so the whole batch raises at most one onValueChanged.
bool InputField::Type(const std::string& typed) {
    std::string next = text;
    bool ended = false;
    for (size_t i = 0; i < typed.size() && !ended;) {
        const auto lead = static_cast<unsigned char>(typed[i]);
        const size_t len = std::min(SequenceLength(lead), typed.size() - i);
        if (lead == '\b')
            EraseLastCharacter(next);
        else if (lead == '\n')
            ended = true;
        else if (Accepts(len == 1 ? lead : 0x80, next) &&
                 (characterLimit <= 0 ||
                  CountCharacters(next) < static_cast<size_t>(characterLimit)))
            next.append(typed, i, len);
        i += len;
    }
    SetText(std::move(next));
    return !ended;
}

void InputField::Update() {
    if (!isFocused()) return;
    // A press on anything but this field ends the edit, before what was pressed reacts to it.
    if (Input::GetMouseButtonDown(0) && EventSystem::pressedObject() != gameObject()) {
        DeactivateInputField();
        return;
    }
    if (!Input::inputString().empty() && !Type(Input::inputString())) {
        DeactivateInputField();
        return;
    }
    // The caret blinks twice a second, in real time so it blinks over a paused game too.
    const bool caret = static_cast<long>(Time::unscaledTime * 2.0f) % 2 == 0;
    if (caret != caretShown_) ShowText();
}

void InputField::ShowText() {
    const bool focus = isFocused();
    // The time is cut to half-second steps and even steps show the caret: 0.7 s gives 1, hidden;
    // 1.2 s gives 2, shown.
    caretShown_ = focus && static_cast<long>(Time::unscaledTime * 2.0f) % 2 == 0;
    if (Text* label = textComponent.Get()) {
        label->supportRichText = false;
        label->SetText(caretShown_ ? text + "|" : text);
    }
    if (Graphic* hint = placeholder.Get()) hint->SetEnabled(text.empty() && !focus);
}

void InputField::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) ActivateInputField();
}

void InputField::Awake() {
    Selectable::Awake();
    // Authored text over the limit is cut here without raising onValueChanged.
    text = CutTo(text, characterLimit);
    ShowText();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::OnDestroy() {
    // Unlike OnDisable, this raises no onEndEdit and leaves the label alone.
    if (isFocused()) ReleaseFocus();
}

}  // namespace Engine
