/*
 * Checks which UI element takes a touch, key or hover and what the control then does. The
 * RaycastTable cases build a small scene, apply their change and ask UIRaycaster directly. Other
 * tests send input through Tap and Input and run frames, so that an event goes the whole way from
 * the pointer to the control and its listeners, whose counts and texts are then compared. Where
 * only the control's own logic matters, a test calls Press and skips the pointer.
 */
#include <functional>

#include "UiFixture.h"
#include "engine/Prefabs.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/Dropdown.h"
#include "ui/InputField.h"
#include "ui/Toggle.h"
#include "ui/UIRaycaster.h"

namespace {
// Below: a full-screen "back"; above it a "button" at (100,100)-(300,300).
struct Layers {
    // Created before the button under the same canvas, so it lies beneath it and takes what the
    // button lets through.
    Image *back;
    Image *button;
    Button *control;
    Canvas *canvas;
};

struct RaycastCase {
    const char *name;
    // Runs once the scene is built and before the ray is cast; null leaves the scene as it is.
    std::function<void(Layers &)> change;
    Vector2 point;
    const char *expected; // "" for nothing
};

class RaycastTable : public UiFixture, public ::testing::WithParamInterface<RaycastCase> {};

Image *Overlay(const char *name, int sortingOrder) {
    // With no parent this is a canvas of its own, so its sorting order against the fixture's
    // canvas decides, not the order of siblings.
    RectTransform *rt = RectTransform::Create(name);
    rt->gameObject()->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    Image *img = rt->gameObject()->AddComponent<Image>();
    return img;
}
} // namespace

TEST_P(RaycastTable, PicksTheTopmostElementThatCatchesRays) {
    const RaycastCase &c = GetParam();
    Layers s;
    s.canvas = canvas;
    s.back = Box("back", canvasRect->transform(), {0, 0, 1080, 1920});
    s.button = Box("button", canvasRect->transform(), {100, 100, 200, 200});
    s.control = s.button->gameObject()->AddComponent<Button>();
    // Calling an empty std::function throws, so the cases with null skip it.
    if (c.change)
        c.change(s);
    UIRaycastResult hit = UIRaycaster::Raycast(c.point);
    EXPECT_EQ(hit.gameObject ? hit.gameObject->name : std::string(), c.expected) << c.name;
}

// All cases but "outside it" point at (200, 200), the middle of the button, so the name that comes
// back tells whether the button took the ray, let it through or was covered. A group with
// blocksRaycasts off lets it through; one with interactable off still takes it, so a disabled
// control does not pass touches on to what lies behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastTable,
    ::testing::Values(
        RaycastCase{"top element", nullptr, {200, 200}, "button"},
        RaycastCase{"outside it", nullptr, {500, 500}, "back"},
        RaycastCase{"inactive", [](Layers &s) { s.button->gameObject()->SetActive(false); }, {200, 200}, "back"},
        RaycastCase{"not a ray target", [](Layers &s) { s.button->raycastTarget = false; }, {200, 200}, "back"},
        RaycastCase{"disabled graphic", [](Layers &s) { s.button->SetEnabled(false); }, {200, 200}, "back"},
        RaycastCase{"group lets rays through",
                    [](Layers &s) { s.button->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
                    {200, 200},
                    "back"},
        RaycastCase{"not interactable still blocks",
                    [](Layers &s) { s.button->gameObject()->AddComponent<CanvasGroup>()->interactable = false; },
                    {200, 200},
                    "button"},
        RaycastCase{"whole canvas lets rays through",
                    [](Layers &s) { s.canvas->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
                    {200, 200},
                    ""},
        RaycastCase{"later sibling on top",
                    [](Layers &s) {
                        // Added last, so it is above the button; it spans 150 to 250 both ways and
                        // holds the point.
                        UiFixture::Box("cover", s.canvas->transform(), {150, 150, 100, 100});
                    },
                    {200, 200},
                    "cover"},
        RaycastCase{
            "first sibling below",
            [](Layers &s) {
                UiFixture::Box("cover", s.canvas->transform(), {150, 150, 100, 100})->transform()->SetAsFirstSibling();
            },
            {200, 200},
            "button"},
        RaycastCase{"higher sorting canvas", [](Layers &) { Overlay("overlay", 1); }, {200, 200}, "overlay"},
        RaycastCase{"lower sorting canvas", [](Layers &) { Overlay("overlay", -1); }, {200, 200}, "button"},
        RaycastCase{"nested canvas overriding its order",
                    [](Layers &s) {
                        // As a plain child of "back" it would go under the button with its parent;
                        // its own canvas with its own order lifts it above.
                        Image *top = UiFixture::Box("popup", s.back->transform(), {0, 0, 1080, 1920});
                        Canvas *c = top->gameObject()->AddComponent<Canvas>();
                        c->overrideSorting = true;
                        c->sortingOrder = 5;
                    },
                    {200, 200},
                    "popup"}));

TEST_F(UiFixture, RemoveAllListenersKeepsSceneBindingsAndLeavesOneAdded) {
    Button *b = Box("b", canvasRect->transform(), {0, 0, 10, 10})->gameObject()->AddComponent<Button>();
    int scene = 0, old = 0, added = 0;
    // Persistent listeners stand for bindings made in the scene: RemoveAllListeners keeps them and
    // runtimeListenerCount leaves them out.
    b->onClick.AddPersistentListener([&] { ++scene; });
    b->onClick.AddListener([&] { ++old; });
    b->onClick.AddListener([&] { ++old; });
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([&] { ++added; });
    EXPECT_EQ(b->onClick.runtimeListenerCount(), 1);
    b->Press();
    EXPECT_EQ(scene, 1);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(added, 1);
}

TEST_F(UiFixture, TapOnButtonClicksOnce) {
    Image *img = Box("button", canvasRect->transform(), {100, 100, 200, 200});
    Button *b = img->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });

    Tap({200, 200}, {200, 200});
    EXPECT_EQ(clicks, 1);

    Tap({200, 200}, {600, 600}); // released elsewhere
    EXPECT_EQ(clicks, 1);

    b->interactable = false;
    Tap({200, 200}, {200, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->state(), SelectionState::Disabled);

    // A press on a label inside the button reaches it.
    b->interactable = true;
    Box("label", img->transform(), {50, 50, 50, 50});
    Tap({200, 200}, {200, 200});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, InputFieldTakesTypedTextWhileFocused) {
    Image *img = Box("field", canvasRect->transform(), {100, 100, 400, 80});
    InputField *field = img->gameObject()->AddComponent<InputField>();
    Text *label = Box("label", img->transform(), {0, 0, 400, 80})->gameObject()->AddComponent<Text>();
    field->textComponent = label;
    field->characterLimit = 5;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string &t) { ended.push_back(t); });

    // Nothing has the focus yet, so this text must be dropped and not kept until the field gets
    // it.
    Input::TypeText("ignored");
    Engine::RunFrames(1);
    EXPECT_EQ(field->text(), "");

    Tap({200, 120}, {200, 120});
    ASSERT_TRUE(field->isFocused());
    Input::TypeText("Жук");
    Engine::RunFrames(1);
    // Takes off one whole letter, though "к" is two bytes in UTF-8.
    Input::KeyDown(KeyCode::Backspace);
    Engine::RunFrames(1);
    Input::KeyUp(KeyCode::Backspace);
    Input::TypeText("abcdef");
    Engine::RunFrames(1);
    // Two letters were left, so of "abcdef" only three fit the limit of 5. The limit and the caret
    // count characters: the text is 5 of them but 7 bytes.
    EXPECT_EQ(field->text(), "Жуabc");
    EXPECT_EQ(label->text, "Жуabc");
    EXPECT_EQ(field->caretPosition(), 5);

    Input::KeyDown(KeyCode::Return);
    Engine::RunFrames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"Жуabc"});
}

namespace {
struct EntryMark : Component {
    // Static because the dropdown creates the entries and the test holds no pointers to them; the
    // test sets it to 0 before use.
    static inline int started = 0;
    void Start() override { ++started; }
};
} // namespace

TEST_F(UiFixture, DropdownCreatesEntriesOnOpenAndClampsItsValue) {
    Prefabs::Register("avatar entry", [](GameObject *root) {
        root->AddComponent<RectTransform>();
        root->AddComponent<Image>();
        root->AddComponent<EntryMark>();
        // The dropdown writes the option's text to this child, and the test looks it up by the
        // same name.
        RectTransform::Create("Item Label", root->transform())->gameObject()->AddComponent<Text>();
    });
    EntryMark::started = 0;
    Image *img = Box("drop", canvasRect->transform(), {100, 1000, 400, 60});
    Dropdown *drop = img->gameObject()->AddComponent<Dropdown>();
    drop->itemTemplate = "avatar entry";
    drop->AddOptions({"a", "b", "c"});
    std::vector<int> changes;
    drop->onValueChanged.AddListener([&](int v) { changes.push_back(v); });

    LogCapture log;
    // Values out of range are clamped to the options: with three of them 5 becomes 2, and -1 below
    // becomes 0.
    drop->SetValue(5);
    EXPECT_EQ(drop->value(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "value 5"));
    drop->SetValue(-1);
    EXPECT_EQ(drop->value(), 0);

    EXPECT_EQ(img->transform()->Find("Dropdown List"), nullptr);
    Tap({300, 1030}, {300, 1030});
    ASSERT_TRUE(drop->isExpanded());
    Transform *content = img->transform()->Find("Dropdown List/Viewport/Content");
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->childCount(), 3);
    EXPECT_EQ(content->GetChild(1)->gameObject()->name, "Item 1: b");
    EXPECT_EQ(content->GetChild(1)->Find("Item Label")->gameObject()->GetComponent<Text>()->text, "b");
    // One entry per option, and none was started before the list opened.
    EXPECT_EQ(EntryMark::started, 3);

    // The entries hang below the caption; tap the second.
    Rect second = RectTransform::Of(content->GetChild(1)->gameObject())->ScreenRect();
    // Entries are as high as the caption, 60, and y grows upwards: the caption's bottom is at
    // 1000, so the first spans 940 to 1000 and the second 880 to 940.
    EXPECT_EQ(second, Rect(100, 880, 400, 60));
    Tap(second.center(), second.center());
    EXPECT_EQ(drop->value(), 1);
    // Reads only the last change, so it does not matter what the SetValue calls above reported.
    EXPECT_EQ(changes.back(), 1);
    EXPECT_FALSE(drop->isExpanded());
    EXPECT_EQ(img->transform()->Find("Dropdown List"), nullptr);

    // A press outside an open list closes it without a change.
    drop->Show();
    Engine::RunFrames(1);
    Tap({900, 200}, {900, 200});
    EXPECT_FALSE(drop->isExpanded());
    EXPECT_EQ(drop->value(), 1);
    Prefabs::Clear();
}

TEST_F(UiFixture, ToggleGroupKeepsOneOn) {
    ToggleGroup *group = GameObject::Create("group")->AddComponent<ToggleGroup>();
    Toggle *a = Box("a", canvasRect->transform(), {0, 0, 10, 10})->gameObject()->AddComponent<Toggle>();
    Toggle *b = Box("b", canvasRect->transform(), {20, 0, 10, 10})->gameObject()->AddComponent<Toggle>();
    a->group = group;
    b->group = group;
    // Off first, so that the press below turns b on and the group has to turn a off.
    b->SetIsOnWithoutNotify(false);
    b->Press();
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    b->Press(); // the only one on stays on
    EXPECT_TRUE(b->isOn());
}

namespace {
struct HoverProbe : Component, PointerHandler {
    int enters = 0, exits = 0;
    unsigned pointerEvents() const override { return PointerEnter | PointerExit; }
    void OnPointerEnter(PointerEventData &) override { ++enters; }
    void OnPointerExit(PointerEventData &) override { ++exits; }
};
} // namespace

// Hover follows the pointer as it moves on and off an element, and a pointer standing still sends nothing more.
TEST_F(UiFixture, HoverFollowsAMovingPointer) {
    Image *box = Box("box", canvasRect->transform(), {100, 100, 200, 200});
    HoverProbe *probe = box->gameObject()->AddComponent<HoverProbe>();
    Input::PointerMove({200, 200});
    // Three frames with the pointer at rest give one enter; a handler told again on each frame
    // would count more.
    Engine::RunFrames(3);
    EXPECT_EQ(probe->enters, 1);
    Input::PointerMove({600, 600});
    Engine::RunFrames(2);
    EXPECT_EQ(probe->exits, 1);
    Input::PointerMove({210, 210});
    Engine::RunFrames(5);
    EXPECT_EQ(probe->enters, 2);
    EXPECT_EQ(probe->exits, 1);
}
