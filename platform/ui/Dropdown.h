#pragma once
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "ui/Image.h"
#include "ui/Selectable.h"
#include "ui/Text.h"
#include "ui/UIEvent.h"

struct DropdownOption {
    std::string text;
    SpritePtr image;
};

// A choice among options, shown in captionText / captionImage. A click opens the list: a child object
// "Dropdown List" (drawn above everything) whose "Viewport/Content" holds one entry per option, named
// "Item <i>: <text>", each made by the itemTemplate builder (Prefabs) when one is named, else a plain
// entry. Every entry gets a Toggle (on for the chosen one) and, when it has them, its children
// "Item Label" and "Item Image" show the option. Choosing an entry, or pressing outside the list,
// closes it; closing destroys the entries.
class Dropdown : public Selectable {
public:
    std::vector<DropdownOption> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    std::string itemTemplate;
    float itemHeight = 60.0f;
    UIEvent<int> onValueChanged;

    int value() const { return current; }
    // Out of range: logged and held to the options.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string> &texts);
    void ClearOptions();
    void RefreshShownValue();

    void Show();
    void Hide();
    bool isExpanded() const { return list.get() != nullptr; }
    GameObject *listObject() const { return list.get(); }

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | PointerClick; }
    void OnPointerClick(PointerEventData &) override;
    void Start() override { RefreshShownValue(); }
    void OnDisable() override;

private:
    int Clamped(int v) const;
    GameObject *MakeEntry(int index, Transform *content);
    void Choose(int index);
    int current = 0;
    Ref<GameObject> list;
    Ref<GameObject> blocker;
};
