#pragma once
#include <string>

#include "engine/Ref.h"
#include "ui/Graphic.h"
#include "ui/Selectable.h"
#include "ui/Text.h"
#include "ui/UIEvent.h"

// A one-line text entry. A click focuses it; while focused it takes the frame's typed text
// (Input::inputString()), Backspace, Delete, the arrows, Home and End; Return, Escape or a press
// elsewhere ends the edit (onEndEdit). characterLimit counts characters (UTF-8 code points), 0 is none.
// The caret is a character index into text, for the renderer.
class InputField : public Selectable {
public:
    int characterLimit = 0;
    bool readOnly = false;
    Ref<Text> textComponent;  // shows text
    Ref<Graphic> placeholder; // shown while text is empty
    UIEvent<const std::string &> onValueChanged;
    UIEvent<const std::string &> onEndEdit;

    const std::string &text() const { return value; }
    // Cut to characterLimit; the caret goes to the end.
    void SetText(const std::string &t);
    void SetTextWithoutNotify(const std::string &t);
    int caretPosition() const { return caret; }
    void SetCaretPosition(int position);
    bool isFocused() const { return focused; }
    void ActivateInputField();
    void DeactivateInputField();

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClick; }
    void OnPointerClick(PointerEventData &) override;
    void Start() override { Refresh(); }
    void Update() override;
    void OnDisable() override;

private:
    void Insert(const std::string &typed);
    void Change(std::string next, int nextCaret);
    void Refresh();
    std::string value;
    int caret = 0;
    bool focused = false;
};
