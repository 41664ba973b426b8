// Opens the desktop window on a small battle-like scene, runs a few frames, saves a screenshot, then types
// and clicks through the window's events.
// Usage: render_smoke_window SCREENSHOT.bmp
#include <SDL.h>
#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "render/DesktopWindow.h"
#include "render/ShapeRenderer.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Dropdown.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/SpriteRegistry.h"
#include "ui/Text.h"

namespace {
// Colour, size and kind are set before the first frame; callers use the returned shape for
// whatever else they need, such as a turn or a sorting order.
ShapeRenderer *Shape(const char *name, ShapeKind kind, Vector3 position, Vector3 size, Color color) {
    GameObject *go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    auto *shape = go->AddComponent<ShapeRenderer>();
    shape->kind = kind;
    shape->size = size;
    shape->color = color;
    return shape;
}

// An element placed by its bottom-left corner, in canvas units of a 1080x1920 screen.
RectTransform *Element(const char *name, Transform *parent, Rect r) {
    RectTransform *rt = RectTransform::Create(name, parent);
    // With the anchors on the parent's bottom-left corner and the pivot on the element's own, the
    // size delta is the full size and the position is the offset between the two corners. The
    // title at (30, 100) in a bar at (20, 1700) therefore starts at (50, 1800).
    rt->SetAnchors(Vector2::zero(), Vector2::zero());
    rt->SetPivot(Vector2::zero());
    rt->SetSizeDelta(r.size());
    rt->SetAnchoredPosition(r.min());
    return rt;
}

Image *Panel(const char *name, Transform *parent, Rect r, Color color, const char *sprite = nullptr) {
    Image *image = Element(name, parent, r)->gameObject()->AddComponent<Image>();
    image->color = color;
    // The sprite is given by name, so it has to be registered before the panel is made; without a
    // name the image is left as a plain rectangle.
    if (sprite)
        image->SetSprite(sprite);
    return image;
}

// Colour and style keep their defaults, and callers that need others set them on the returned
// label.
Text *Label(const char *name, Transform *parent, Rect r, const std::string &text, int size, TextAnchor alignment) {
    Text *label = Element(name, parent, r)->gameObject()->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = alignment;
    return label;
}

// Puts a sample of the controls on one canvas. Some names and types are relied on later: the click
// test finds Canvas/Fire by its path, and the input field is looked up by type, so a second field
// would make that lookup ambiguous.
void BuildUi() {
    SpriteRegistry::Register({"panel", SpriteShape::RoundedRectangle, Color::white(), 64, 64, 16, ""});
    SpriteRegistry::Register({"coin", SpriteShape::Circle, {1, 0.8f, 0.2f, 1}, 64, 64, 0, "$"});
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    RectTransform *canvasRect = RectTransform::Create("Canvas");
    canvasRect->gameObject()->AddComponent<Canvas>();
    Transform *root = canvasRect->transform();

    Transform *bar = Panel("Top bar", root, {20, 1700, 1040, 200}, {0.1f, 0.1f, 0.1f, 0.85f}, "panel")->transform();
    Label("Title", bar, {30, 100, 980, 90}, "Turn <color=#FFCC00>Player 1</color> <b>12</b>", 60,
          TextAnchor::MiddleLeft);
    Panel("Coin", bar, {30, 10, 80, 80}, Color::white(), "coin");
    Image *timer = Panel("Timer", bar, {880, 10, 140, 140}, {0.3f, 0.9f, 1, 1}, "coin");
    // The radial fill leaves three tenths of the disc open, which brings partly filled images into
    // the picture.
    timer->type = ImageType::Filled;
    timer->fillMethod = FillMethod::Radial360;
    timer->SetFillAmount(0.7f);

    Transform *input = Panel("Name", root, {140, 1500, 800, 110}, Color::white(), "panel")->transform();
    auto *field = input->gameObject()->AddComponent<InputField>();
    Text *typed = Label("Text", input, {20, 0, 760, 110}, "", 50, TextAnchor::MiddleLeft);
    typed->color = Color::black();
    // With rich text off, a tag typed by the user is shown as it stands and not read as
    // formatting.
    typed->supportRichText = false;
    field->textComponent = typed;
    // PlaysThroughTheWindow expects the typed character right after this text, so the two have to
    // change together.
    field->SetText("Commander");

    Transform *slider = Panel("Volume", root, {140, 1400, 800, 40}, {0.3f, 0.3f, 0.3f, 1})->transform();
    auto *s = slider->gameObject()->AddComponent<Slider>();
    RectTransform *fill = Element("Fill", slider, {0, 0, 0, 0});
    fill->gameObject()->AddComponent<Image>()->color = {0.2f, 0.8f, 0.3f, 1};
    fill->SetSizeDelta(Vector2::zero());
    RectTransform *handle = Element("Handle", slider, {-30, -10, 60, 60});
    handle->gameObject()->AddComponent<Image>()->color = Color::white();
    // These replace what Element set. The handle is 60 wide with no height of its own, and the
    // centred pivot makes its middle the point that is positioned.
    handle->SetSizeDelta({60, 0});
    handle->SetAnchoredPosition({0, 0});
    handle->SetPivot({0.5f, 0.5f});
    // Both parts are handed over before the value, so that the slider already has them when 0.6 is
    // set.
    s->fillRect = fill;
    s->handleRect = handle;
    s->SetValue(0.6f);

    Transform *drop = Panel("Language", root, {140, 1260, 800, 100}, {0.9f, 0.9f, 0.9f, 1}, "panel")->transform();
    auto *dropdown = drop->gameObject()->AddComponent<Dropdown>();
    Text *caption = Label("Label", drop, {20, 0, 760, 100}, "", 46, TextAnchor::MiddleLeft);
    caption->color = {0.1f, 0.1f, 0.1f, 1};
    dropdown->captionText = caption;
    dropdown->AddOptions({"English  \u25BE", "Russian"});

    // The button the test looks for at the bottom.
    Transform *button = Panel("Fire", root, {290, 60, 500, 160}, {0.85f, 0.2f, 0.15f, 1}, "panel")->transform();
    // In a 540 x 960 window, half the canvas size, the button covers x 145 to 395 and, from the
    // top, y 850 to 930. The pixel checks on the screenshot and the click sent later aim there, so
    // moving it means moving them.
    button->gameObject()->AddComponent<Button>();
    Text *fire = Label("Text", button, {0, 0, 500, 160}, "FIRE", 80, TextAnchor::MiddleCenter);
    fire->fontStyle = FontStyle::Bold;
}

void BuildScene() {
    GameObject *cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->backgroundColor = {0.1f, 0.1f, 0.2f, 1.0f};
    // The camera is placed before it is turned, since the direction to the origin depends on where
    // it stands.
    cam->transform()->SetPosition({0, 14, -12});
    cam->transform()->LookAt(Vector3::zero());

    // The box's top is at -0.5 + 0.5 = 0, the height the other shapes stand on, and the lower
    // sorting order puts it behind them.
    Shape("Ground", ShapeKind::Box, {0, -0.5f, 0}, {16, 1, 28}, {0.3f, 0.6f, 0.3f, 1})->sortingOrder = -1;
    // The tank in the middle of the view: the test looks for its red there.
    Shape("Tank", ShapeKind::Box, {0, 1, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
    Shape("Obstacle", ShapeKind::Box, {-4, 1, 5}, {3, 2, 1}, {0.5f, 0.5f, 0.5f, 1});
    // The 90 degree turn about z lays the cylinder on its side. Its centre is at 0.3, which is its
    // radius, so it rests on the ground.
    ShapeRenderer *lying = Shape("Pen lying", ShapeKind::Cylinder, {4, 0.3f, -2}, {0.6f, 4, 0.6f}, {0.2f, 0.3f, 1, 1});
    lying->transform()->SetEulerAngles({0, 30, 90});
    Shape("Pen standing", ShapeKind::Capsule, {-4, 1.5f, -3}, {0.6f, 3, 0.6f}, {1, 0.9f, 0.1f, 1});
    Shape("Projectile", ShapeKind::Sphere, {3, 2, 4}, {1, 1, 1}, {1, 0.5f, 0, 1});
    Shape("Explosion", ShapeKind::Disc, {-2, 0.05f, 8}, {3, 1, 3}, {1, 0.8f, 0.3f, 0.7f});
    // The position lifts the line slightly off the ground, and its course comes from the points
    // set next.
    ShapeRenderer *aim = Shape("Aim", ShapeKind::Line, {0, 0.1f, 0}, Vector3::one(), Color::white());
    aim->points = {{0, 0, 1}, {2, 0, 6}, {3, 0, 10}};
    BuildUi();
}
} // namespace

// SDL copies the event into its queue, so passing the address of the parameter is enough and a
// caller may change and push the same struct again.
void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}

// Typing and clicking through the window's own events: the text reaches the field being edited, and a
// click at the fire button's place on the window (from the top left) presses it.
bool PlaysThroughTheWindow(DesktopWindow &window) {
    // The listener holds a reference to this local, so no click may be delivered after the
    // function returns; main closes the window straight after the call.
    int clicks = 0;
    GameObject::Find("Canvas/Fire")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "!");
    Push(text);
    // Pushing only queues an event; it takes effect while the window runs frames. The field must
    // already be in editing, which main sees to.
    for (int i = 0; i < 3; ++i)
        window.RunFrame(Engine::frameLength);
    std::string typed = FindObjectOfType<InputField>()->text();
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    // The point is 960 - 890 = 70 above the window's bottom, which is (540, 140) on the canvas and
    // the middle of the fire button.
    press.button.x = 270;
    press.button.y = 890;
    Push(press);
    // The release reuses the press with its position unchanged, so both land on the same element
    // and make a click.
    press.type = SDL_MOUSEBUTTONUP;
    Push(press);
    for (int i = 0; i < 4; ++i)
        window.RunFrame(Engine::frameLength);
    // Asking for exactly one click also catches one that is delivered twice.
    if (typed != "Commander!" || clicks != 1) {
        std::fprintf(stderr, "typed \"%s\", %d clicks\n", typed.c_str(), clicks);
        return false;
    }
    return true;
}

// Exits with 2 on wrong usage, 1 when a step fails and 0 only when the picture was saved and the
// input arrived. The test that starts this program looks for 0.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCREENSHOT.bmp\n", argv[0]);
        return 2;
    }
    Engine::Reset(1);
    SceneManager::RegisterScene("smoke", BuildScene);
    DesktopWindow window;
    if (!window.Open(540, 960, "Tanks smoke test"))
        return 1;
    // The scene has to be complete when this returns, because the next step uses its input field
    // without checking for null.
    Engine::Boot("smoke");
    // Editing, so that the caret shows.
    FindObjectOfType<InputField>()->ActivateInputField();
    for (int i = 0; i < 10; ++i)
        if (!window.RunFrame(Engine::frameLength))
            return 1;
    // The picture is taken before any input is sent, so it shows the scene untouched. Both results
    // are kept so that the window is closed and the engine reset even after a failure.
    bool saved = window.SaveScreenshot(argv[1]);
    bool played = PlaysThroughTheWindow(window);
    window.Close();
    Engine::Reset();
    return saved && played ? 0 : 1;
}
