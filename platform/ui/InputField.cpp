/*
 * Edits a UTF-8 string at a caret counted in characters, converting to byte offsets only where the
 * string is cut. While focused, Update turns keys and typed text into calls to Change, which
 * stores the value, refreshes the display and then notifies. Focus is tied to the EventSystem's
 * selection: when another object is selected, the next Update ends the edit.
 */
#include "ui/InputField.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "ui/EventSystem.h"

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts each character once, at
// its lead byte.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
int CountChars(const std::string &s) {
    int n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c))
            ++n;
    return n;
}
// Byte offset of character index i (clamped to the end).
size_t ByteOf(const std::string &s, int i) {
    // In "aéb", where é takes two bytes, index 2 gives byte offset 3.
    size_t b = 0;
    for (int n = 0; b < s.size() && n < i; ++n) {
        ++b;
        while (b < s.size() && IsContinuation(static_cast<unsigned char>(s[b])))
            ++b;
    }
    return b;
}
std::string Limit(const std::string &s, int limit) {
    return limit > 0 && CountChars(s) > limit ? s.substr(0, ByteOf(s, limit)) : s;
}
} // namespace

void InputField::SetText(const std::string &t) {
    std::string before = value;
    SetTextWithoutNotify(t);
    // Compared after the limit is applied, so text that is cut back to the present value notifies
    // nobody.
    if (value != before)
        onValueChanged.Invoke(value);
}

void InputField::SetTextWithoutNotify(const std::string &t) {
    value = Limit(t, characterLimit);
    caret = CountChars(value);
    Refresh();
}

void InputField::SetCaretPosition(int position) {
    caret = Mathf::Clamp(position, 0, CountChars(value));
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || readOnly)
        return;
    focused = true;
    caret = CountChars(value);
    // Update gives up focus when another object is selected, so activating from code must take the
    // selection too.
    if (EventSystem *es = EventSystem::current())
        es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused)
        return;
    // Cleared before the call, so a listener that deactivates the field again returns at once.
    focused = false;
    onEndEdit.Invoke(value);
}

void InputField::OnPointerClick(PointerEventData &) {
    ActivateInputField();
}

// Focus is dropped here without onEndEdit.
void InputField::OnDisable() {
    Selectable::OnDisable();
    focused = false;
}

void InputField::Update() {
    if (!focused)
        return;
    EventSystem *es = EventSystem::current();
    // With no enabled event system the selection cannot be checked, and the field keeps its focus.
    if (!IsInteractable() || (es && es->currentSelectedGameObject() != gameObject())) {
        DeactivateInputField();
        return;
    }
    if (Input::GetKeyDown(KeyCode::LeftArrow))
        SetCaretPosition(caret - 1);
    if (Input::GetKeyDown(KeyCode::RightArrow))
        SetCaretPosition(caret + 1);
    if (Input::GetKeyDown(KeyCode::Home))
        caret = 0;
    if (Input::GetKeyDown(KeyCode::End))
        caret = CountChars(value);
    if (Input::GetKeyDown(KeyCode::Backspace) && caret > 0) {
        // With "aéb" and the caret at 2, bytes 1 to 3 are removed, which leaves "ab" and the caret
        // at 1.
        size_t from = ByteOf(value, caret - 1), to = ByteOf(value, caret);
        Change(value.substr(0, from) + value.substr(to), caret - 1);
    }
    if (Input::GetKeyDown(KeyCode::Delete) && caret < CountChars(value)) {
        size_t from = ByteOf(value, caret), to = ByteOf(value, caret + 1);
        Change(value.substr(0, from) + value.substr(to), caret);
    }
    // Comes before the Return check, so text typed in the same frame is part of what onEndEdit
    // reports.
    Insert(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape)) {
        DeactivateInputField();
        // Checked again because an onEndEdit listener may have selected something else.
        if (es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    }
}

void InputField::Insert(const std::string &typed) {
    std::string chars;
    // Works on bytes; those of 0x80 and above pass, which keeps multi-byte characters whole.
    for (unsigned char c : typed)
        if (c >= 0x20 && c != 0x7F) // control characters come as keys
            chars += static_cast<char>(c);
    if (chars.empty())
        return;
    // With a limit of 10 and 8 characters present, 5 typed ones are cut to the first 2.
    int room = characterLimit > 0 ? characterLimit - CountChars(value) : CountChars(chars);
    // A full field must return here, because Limit takes 0 to mean no limit.
    if (room <= 0)
        return;
    chars = Limit(chars, room);
    size_t at = ByteOf(value, caret);
    Change(value.substr(0, at) + chars + value.substr(at), caret + CountChars(chars));
}

void InputField::Change(std::string next, int nextCaret) {
    value = std::move(next);
    caret = Mathf::Clamp(nextCaret, 0, CountChars(value));
    Refresh();
    onValueChanged.Invoke(value);
}

void InputField::Refresh() {
    if (Text *t = textComponent.get())
        t->text = value;
    if (Graphic *p = placeholder.get())
        p->SetEnabled(value.empty());
}
