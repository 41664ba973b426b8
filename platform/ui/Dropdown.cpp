/*
 * Keeps the selected option, shows it in the caption and builds a pop-up list on demand. Show
 * creates the list and a full-screen blocker behind it; choosing an entry sets the value and then
 * hides both, while a press on the blocker just hides them. The list is built anew on each
 * opening, so changes to the options made while it is open appear the next time. Selection changes
 * go through the clamping setter, so the stored index fits the options at that moment.
 */
#include "ui/Dropdown.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefabs.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/RectMask2D.h"
#include "ui/RectTransform.h"
#include "ui/Toggle.h"

namespace {
// Above every canvas a scene builder sets up.
constexpr int listSortingOrder = 30000;
} // namespace

// With three options, 7 becomes 2 and -1 becomes 0. An empty list gives 0, which is why
// RefreshShownValue still checks the range.
int Dropdown::Clamped(int v) const {
    int last = static_cast<int>(options.size()) - 1;
    int clamped = Mathf::Clamp(v, 0, Mathf::Max(last, 0));
    if (clamped != v)
        Log::Warning("Dropdown \"" + gameObject()->name + "\": value " + std::to_string(v) + " is outside its " +
                     std::to_string(options.size()) + " options; using " + std::to_string(clamped));
    return clamped;
}

void Dropdown::SetValue(int v) {
    int before = current;
    SetValueWithoutNotify(v);
    // Compared after clamping: with the last of three options selected, a request for 9 notifies
    // no one.
    if (current != before)
        onValueChanged.Invoke(current);
}

void Dropdown::SetValueWithoutNotify(int v) {
    current = Clamped(v);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string> &texts) {
    for (const std::string &t : texts)
        options.push_back({t, nullptr});
    RefreshShownValue();
}

// The selection returns to 0 without notifying listeners.
void Dropdown::ClearOptions() {
    options.clear();
    current = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    bool has = current >= 0 && current < static_cast<int>(options.size());
    if (Text *t = captionText.get())
        t->text = has ? options[current].text : "";
    if (Image *i = captionImage.get()) {
        i->sprite = has ? options[current].image : nullptr;
        // An image without a sprite is switched off rather than left to draw an empty graphic.
        i->SetEnabled(i->sprite != nullptr);
    }
}

void Dropdown::OnPointerClick(PointerEventData &) {
    if (!IsInteractable())
        return;
    if (isExpanded())
        Hide();
    else
        Show();
}

// Closing here also removes the blocker, which hangs under the root canvas and would otherwise
// outlast a disabled dropdown.
void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::Show() {
    if (isExpanded() || !isActiveAndEnabled())
        return;
    RectTransform *own = GetComponent<RectTransform>();
    Canvas *root = own ? own->rootCanvas() : nullptr;
    if (root) {
        // Catches a press anywhere outside the list and closes it.
        RectTransform *b = RectTransform::Create("Blocker", root->transform());
        b->Stretch();
        auto *bc = b->gameObject()->AddComponent<Canvas>();
        bc->overrideSorting = true;
        // One below the list, so the list's entries stay above the blocker while everything lower
        // is covered.
        bc->sortingOrder = listSortingOrder - 1;
        b->gameObject()->AddComponent<Image>()->color = Color::clear();
        // The blocker is not a child of the dropdown, so its callback holds a Ref and checks it in
        // case the dropdown has gone.
        Ref<Dropdown> self(this);
        b->gameObject()->AddComponent<Button>()->onClick.AddListener([self] {
            if (self)
                self->Hide();
        });
        blocker = b->gameObject();
    }
    RectTransform *l = RectTransform::Create("Dropdown List", transform());
    // Anchoring to the bottom edge with the pivot at the top hangs the list below the dropdown at
    // the same width. Four options of height 40 make it 160 high.
    l->SetAnchors(Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f));
    l->SetPivot(Vector2(0.5f, 1.0f));
    l->SetSizeDelta(Vector2(0.0f, itemHeight * static_cast<float>(options.size())));
    auto *lc = l->gameObject()->AddComponent<Canvas>();
    lc->overrideSorting = true;
    lc->sortingOrder = listSortingOrder;
    l->gameObject()->AddComponent<Image>();
    list = l->gameObject();
    RectTransform *viewport = RectTransform::Create("Viewport", l->transform());
    viewport->Stretch();
    viewport->gameObject()->AddComponent<RectMask2D>();
    RectTransform *content = RectTransform::Create("Content", viewport->transform());
    content->Stretch();
    for (int i = 0; i < static_cast<int>(options.size()); ++i)
        MakeEntry(i, content->transform());
}

// Builds one row from the template or, when there is none or it yields no object, from a plain
// image and label. Template children are found by the names "Item Label" and "Item Image"; either
// may be absent.
GameObject *Dropdown::MakeEntry(int index, Transform *content) {
    const DropdownOption &option = options[index];
    std::string name = "Item " + std::to_string(index) + ": " + option.text;
    GameObject *entry = nullptr;
    if (!itemTemplate.empty())
        entry = Prefabs::Instantiate(itemTemplate, Vector3::zero(), Quaternion::identity(), content);
    if (!entry) {
        entry = RectTransform::Create(name, content)->gameObject();
        entry->AddComponent<Image>();
        RectTransform *label = RectTransform::Create("Item Label", entry->transform());
        label->Stretch();
        label->gameObject()->AddComponent<Text>()->raycastTarget = false;
    }
    entry->name = name;
    RectTransform *rt = RectTransform::Of(entry);
    if (!rt)
        rt = entry->AddComponent<RectTransform>();
    rt->SetAnchors(Vector2(0.0f, 1.0f), Vector2(1.0f, 1.0f));
    rt->SetPivot(Vector2(0.5f, 1.0f));
    rt->SetSizeDelta(Vector2(0.0f, itemHeight));
    // Rows stack downwards from the top: at height 40, index 2 sits at -80.
    rt->SetAnchoredPosition(Vector2(0.0f, -itemHeight * static_cast<float>(index)));
    if (Transform *label = entry->transform()->Find("Item Label"))
        if (auto *t = label->gameObject()->GetComponent<Text>())
            t->text = option.text;
    if (Transform *image = entry->transform()->Find("Item Image"))
        if (auto *i = image->gameObject()->GetComponent<Image>())
            i->sprite = option.image;
    Toggle *toggle = entry->GetComponent<Toggle>();
    if (!toggle)
        toggle = entry->AddComponent<Toggle>();
    // Done without notifying and before the listener is added, so marking the current row does not
    // choose it.
    toggle->SetIsOnWithoutNotify(index == current);
    Ref<Dropdown> self(this);
    // The toggle's new value is ignored, so pressing the row already selected, which turns it off,
    // still counts as a choice and closes the list.
    toggle->onValueChanged.AddListener([self, index](bool) {
        if (self)
            self->Choose(index);
    });
    return entry;
}

void Dropdown::Choose(int index) {
    // A toggle notification that arrives after the list has closed is ignored.
    if (!isExpanded())
        return;
    SetValue(index);
    Hide();
}

// Does nothing when nothing is open, so it can be called from any closing path. Both references
// are dropped at once, without waiting for the objects to be destroyed.
void Dropdown::Hide() {
    if (GameObject *l = list.get())
        Object::Destroy(l);
    if (GameObject *b = blocker.get())
        Object::Destroy(b);
    list = nullptr;
    blocker = nullptr;
}
