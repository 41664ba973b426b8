/*
 * Builds the game's first scenes in code: a loading screen, a consent screen for ads and the boot
 * scene, which also creates the long-lived managers. RegisterFoundationScenes hands the scene
 * manager one builder function for each name, and such a builder fills the new scene from scratch.
 * Small helpers make boxes, images, texts and buttons under a canvas. Each builder creates its
 * controlling component, lays out the widgets and binds their presses to it, then stores the
 * widgets in the component's fields. Later siblings lie over earlier ones, so the order of
 * creation is also the order of layers.
 */
#include "game/scenes/FoundationScenes.h"

#include <functional>

#include "engine/Engine.h"
#include "game/account/InitializationPlayer.h"
#include "game/battle/flow/TutorialNetworkManager.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GDPR.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/LoadingUI.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/LocalizedText.h"
#include "game/foundation/QuitOnEscapeOrBack.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SoundManager.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StartupManager.h"
#include "game/foundation/btnAnimation.h"
#include "game/foundation/loading.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MobileNotificationManager.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/SpriteRegistry.h"
#include "ui/Text.h"

namespace {
// Ink is for text on the light panels, Paper for the panels and for text on the dark background,
// Night for that background.
const Color Ink{0.16f, 0.18f, 0.25f, 1.0f};
const Color Paper{0.96f, 0.94f, 0.88f, 1.0f};
const Color Night{0.10f, 0.13f, 0.20f, 1.0f};

// Run by each new canvas and again by the connection overlay, so it is repeated with the same
// names and values. Other screens use these names as well, so renaming one means changing its
// users too.
void RegisterSprites() {
    SpriteRegistry::Register({"panel", SpriteShape::RoundedRectangle, Paper, 256, 256, 32, ""});
    SpriteRegistry::Register({"button", SpriteShape::RoundedRectangle, {0.30f, 0.62f, 0.35f, 1}, 256, 96, 24, ""});
    SpriteRegistry::Register({"button red", SpriteShape::RoundedRectangle, {0.80f, 0.30f, 0.25f, 1}, 256, 96, 24, ""});
    SpriteRegistry::Register({"close", SpriteShape::Circle, {0.55f, 0.55f, 0.6f, 1}, 64, 64, 0, "X"});
    SpriteRegistry::Register({"button grey", SpriteShape::RoundedRectangle, {0.55f, 0.55f, 0.6f, 1}, 256, 96, 24, ""});
    SpriteRegistry::Register({"bar back", SpriteShape::RoundedRectangle, {0.25f, 0.28f, 0.35f, 1}, 256, 32, 16, ""});
    SpriteRegistry::Register({"bar fill", SpriteShape::RoundedRectangle, {0.95f, 0.70f, 0.20f, 1}, 256, 32, 16, ""});
    SpriteRegistry::Register({"tank logo", SpriteShape::Diamond, {0.35f, 0.55f, 0.30f, 1}, 256, 256, 0, "T"});
    SpriteRegistry::Register({"spark", SpriteShape::Circle, {1.0f, 0.85f, 0.40f, 0.8f}, 48, 48, 0, ""});
    SpriteRegistry::Register({"done mark", SpriteShape::Circle, {0.30f, 0.75f, 0.35f, 1}, 128, 128, 0, "OK"});
    SpriteRegistry::Register({"sputnic", SpriteShape::Circle, {0.30f, 0.75f, 0.35f, 1}, 96, 96, 0, "S"});
    SpriteRegistry::Register({"bad sputnic", SpriteShape::Circle, {0.85f, 0.25f, 0.20f, 1}, 96, 96, 0, "!"});
}

Camera *MainCamera() {
    GameObject *camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    return camera->AddComponent<Camera>();
}

// An element anchored at a point of its parent (fractions), size in canvas units.
RectTransform *Box(const std::string &name, Transform *parent, Vector2 anchor, Vector2 size, bool active = true) {
    RectTransform *rt = RectTransform::Create(name, parent);
    // Both anchors at one point make the size below absolute, not relative to the parent. In a
    // parent of 1080 by 1920, an anchor of {0.9, 0.95} puts the middle at 972, 1824.
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->gameObject()->SetActive(active);
    return rt;
}

// An element that takes its parent's whole area and follows its size, so no size is given.
RectTransform *Fill(const std::string &name, Transform *parent, bool active = true) {
    RectTransform *rt = RectTransform::Create(name, parent);
    rt->Stretch();
    rt->gameObject()->SetActive(active);
    return rt;
}

// With an empty name no sprite is set and the image is a plain area of the colour; backgrounds and
// dimming layers are made this way.
Image *AddImage(RectTransform *rt, const std::string &sprite, Color color = Color::white()) {
    Image *image = rt->gameObject()->AddComponent<Image>();
    if (!sprite.empty())
        image->SetSprite(sprite);
    image->color = color;
    return image;
}

// Texts do not catch rays, so a press on a button's caption reaches the button under it.
Text *AddText(RectTransform *rt, int size, TextAnchor alignment = TextAnchor::MiddleCenter, Color color = Ink) {
    Text *text = rt->gameObject()->AddComponent<Text>();
    text->fontSize = size;
    text->alignment = alignment;
    text->color = color;
    text->raycastTarget = false;
    return text;
}

// With a key, a LocalizedText component supplies the words; with an empty one the text stays blank
// and the caller must set it.
Text *Label(const std::string &name, Transform *parent, const std::string &key, int size, Color color = Ink) {
    Text *text = AddText(Fill(name, parent), size, TextAnchor::MiddleCenter, color);
    if (!key.empty())
        text->gameObject()->AddComponent<LocalizedText>()->key = key;
    return text;
}

// A press animation: a little smaller while held.
Animator *PressAnimation(GameObject *go) {
    Animator *animator = go->AddComponent<Animator>();
    AnimationClip normal("normal", 0.1f);
    // A single key at full size: it undoes the smaller scale of "pressed" when the button is let
    // go.
    normal.Scale("", {{0.0f, {1, 1, 1}}});
    AnimationClip pressed("pressed", 0.1f);
    // One key again, so the size holds for as long as the press lasts; a 380 wide button is drawn
    // about 350 wide.
    pressed.Scale("", {{0.0f, {0.92f, 0.92f, 1}}});
    animator->AddState(normal);
    animator->AddState(pressed);
    return animator;
}

// A button with a label (fixed text, or a localisation key when key is set), the press animation and
// the click sound; onClick calls action.
Button *MakeButton(const std::string &name, Transform *parent, Vector2 anchor, Vector2 size, const std::string &sprite,
                   const std::string &caption, const std::string &key, std::function<void()> action) {
    RectTransform *rt = Box(name, parent, anchor, size);
    Image *background = AddImage(rt, sprite);
    auto *press = rt->gameObject()->AddComponent<btnAnimation>();
    // The animator is added to the same object as the button, so the empty path in its clips
    // scales the whole button with its caption.
    press->m_animator_btn = PressAnimation(rt->gameObject());
    press->m_lock = true;
    Button *button = rt->gameObject()->AddComponent<Button>();
    button->targetGraphic = background;
    button->onClick.AddPersistentListener(std::move(action));
    Text *label = Label("Text", rt->transform(), key, 44, Color::white());
    // A key wins over the caption: when both are given, the caption is ignored. Buttons with a key
    // can therefore pass an empty caption.
    if (key.empty())
        label->text = caption;
    return button;
}

// Binds a button to a method of a scene component, through a handle so a press after the
// component has gone does nothing.
template <class T> std::function<void()> Bind(T *target, void (T::*method)()) {
    // The handle is looked up at each press, not when the button is made, and the method is called
    // just when the component is still there.
    return [ref = Ref<T>(target), method] {
        if (T *t = ref.get())
            (t->*method)();
    };
}

// Needed once in a scene with buttons, as it delivers the presses to them. The loading scene has
// no buttons and does without.
void EventSystemObject() {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

// The process-wide singletons; a later pass through the boot scene makes copies that destroy
// themselves.
void PersistentSingletons() {
    // This runs before the boot scene creates its canvas, so nothing here may count on the sprites
    // that CreateCanvas registers.
    GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    GameObject::Create("GameCloudPreference")->AddComponent<GameCloudPreference>()->clientVersion = 1.0f;
    auto *watchdog = GameObject::Create("StableConnectionSecure")->AddComponent<StableConnectionSecure>();
    // Rebuilt by the next boot after a full reload; the watchdog itself must stay to perform it.
    watchdog->dontDestroyObjects = {"GameCloudPreference", "AssetManager", "SoundManager"};
    auto *assets = GameObject::Create("AssetManager")->AddComponent<AssetManager>();
    // RegionSprites registers its own pictures, so it can be used before there is a canvas.
    assets->regionSprites = RegionSprites();
    CreateSoundManager();
    GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
    GameObject::Create("MobileNotificationManager")->AddComponent<MobileNotificationManager>();
}
} // namespace

// Starts each screen: the sprites are registered first, so that the widgets added afterwards can
// find them by name.
RectTransform *CreateCanvas(const std::string &name) {
    RegisterSprites();
    RectTransform *rt = RectTransform::Create(name);
    Canvas *canvas = rt->gameObject()->AddComponent<Canvas>();
    // Sizes in the scene builders are in units of this upright 1080 by 1920 layout.
    canvas->referenceResolution = {1080.0f, 1920.0f};
    // Halfway between fitting the width and fitting the height, so a screen of another shape
    // shares the difference between both.
    canvas->matchWidthOrHeight = 0.5f;
    return rt;
}

// Call it after the scene's own widgets, since it has to be a later sibling to lie over them. It
// registers the sprites itself and so also works on a canvas made in another way.
void NoConnectionOverlay(Transform *canvas) {
    RegisterSprites();
    // The layer stays active and has no image, so it blocks nothing by itself; the hidden child
    // below does the blocking.
    RectTransform *windows = Fill("Windows over", canvas);
    // Full screen and catching rays, so nothing under it can be pressed while it shows.
    RectTransform *blank = Fill("blank at boot", windows->transform(), false);
    AddImage(blank, "", {0, 0, 0, 0.6f});
    AddImage(Box("sputnic", blank->transform(), {0.9f, 0.95f}, {96, 96}), "sputnic");
    // The lost-connection state: its icon and the message.
    RectTransform *bad = Fill("bad_sputnic", blank->transform(), false);
    // In the same place and size as the normal icon and created later, so it covers that one when
    // the connection is lost.
    AddImage(Box("icon", bad->transform(), {0.9f, 0.95f}, {96, 96}), "bad sputnic");
    RectTransform *noConnection = Fill("no connection", bad->transform());
    RectTransform *bg = Box("bg", noConnection->transform(), {0.5f, 0.5f}, {860, 320});
    AddImage(bg, "panel");
    AddText(Fill("Text", bg->transform()), 48);
}

// The result keeps the order of the table: RU is 0, EN 1, CN 2 and DE 3. New regions belong at the
// end if existing indexes are to keep their meaning.
std::vector<SpritePtr> RegionSprites() {
    struct Flag {
        const char *code;
        Color color;
    };
    const Flag flags[] = {{"RU", {0.85f, 0.2f, 0.2f, 1}},
                          {"EN", {0.2f, 0.3f, 0.7f, 1}},
                          {"CN", {0.9f, 0.15f, 0.1f, 1}},
                          {"DE", {0.95f, 0.8f, 0.1f, 1}}};
    std::vector<SpritePtr> out;
    for (const Flag &f : flags)
        out.push_back(SpriteRegistry::Register(
            {std::string("region ") + f.code, SpriteShape::Rectangle, f.color, 96, 64, 0, f.code}));
    return out;
}

// Twelve pictures whose index is also the number in their name, from "avatar 0" to "avatar 11".
std::vector<SpritePtr> AvatarSprites() {
    const SpriteShape shapes[] = {SpriteShape::Circle, SpriteShape::RoundedRectangle, SpriteShape::Diamond};
    std::vector<SpritePtr> out;
    for (int i = 0; i < 12; ++i) {
        // Each index gets its own colour. For i = 7 it is 0.65, 0.52, 0.46, with shape 7 % 3 = 1,
        // the rounded rectangle, and the letter H. At the last index, 11, red is 0.85 and green
        // 0.36, so the channels stay between 0 and 1.
        Color color{0.3f + 0.05f * i, 0.8f - 0.04f * i, 0.4f + 0.03f * (i % 5), 1.0f};
        out.push_back(SpriteRegistry::Register({"avatar " + std::to_string(i), shapes[i % 3], color, 128, 128, 24,
                                                std::string(1, static_cast<char>('A' + i))}));
    }
    return out;
}

// Just a background and the loading component, with no widgets to connect.
void BuildLoadingScene() {
    MainCamera();
    RectTransform *canvas = CreateCanvas();
    AddImage(Fill("background", canvas->transform()), "", Night);
    GameObject::Create("loading")->AddComponent<loading>();
    GameObject::Create("QuitOnEscapeOrBack")->AddComponent<QuitOnEscapeOrBack>();
}

void BuildGdprScene() {
    MainCamera();
    // Created before the buttons because they are bound to it; its panel fields are filled at the
    // end, once the panels exist.
    GDPR *gdpr = GameObject::Create("GDPR")->AddComponent<GDPR>();
    RectTransform *canvas = CreateCanvas();
    Transform *root = canvas->transform();
    AddImage(Fill("background", root), "", Night);

    RectTransform *mainPanel = Box("main panel", root, {0.5f, 0.5f}, {960, 1500});
    AddImage(mainPanel, "panel");
    Text *mainText =
        AddText(Box("main text", mainPanel->transform(), {0.5f, 0.6f}, {860, 1000}), 38, TextAnchor::UpperLeft);
    // The text is not set here, so its length is unknown: it may shrink to fit the box, and the
    // limit below keeps a short one from growing past 40.
    mainText->resizeTextForBestFit = true;
    mainText->resizeTextMaxSize = 40;
    MakeButton("privacy policy", mainPanel->transform(), {0.5f, 0.2f}, {560, 90}, "button grey", "Privacy policy", "",
               Bind(gdpr, &GDPR::onPLClick));
    MakeButton("yes", mainPanel->transform(), {0.27f, 0.08f}, {380, 140}, "button", "Yes", "",
               Bind(gdpr, &GDPR::onYesClick));
    MakeButton("no", mainPanel->transform(), {0.73f, 0.08f}, {380, 140}, "button red", "No", "",
               Bind(gdpr, &GDPR::onNoClick));
    // At the panel's top right corner: on 960 by 1500 the 90 wide button spans 867 to 957 across
    // and 1410 to 1500 up, so it just stays inside.
    MakeButton("close", mainPanel->transform(), {0.95f, 0.97f}, {90, 90}, "close", "", "",
               Bind(gdpr, &GDPR::onCloseClick));

    // The object name and the message of one answer's panel.
    struct Answer {
        const char *name;
        const char *text;
    };
    const Answer answers[] = {{"yes panel", "Thank you! You will see personalised ads."},
                              {"no panel", "Thank you! You will see ads that are not personalised."}};
    RectTransform *panels[2];
    // Index 0 is the yes panel and 1 the no panel; the assignments at the end rely on this order.
    // Both start hidden over the main panel.
    for (int i = 0; i < 2; ++i) {
        panels[i] = Box(answers[i].name, root, {0.5f, 0.5f}, {900, 700}, false);
        AddImage(panels[i], "panel");
        AddText(Box("text", panels[i]->transform(), {0.5f, 0.65f}, {800, 360}), 48)->text = answers[i].text;
        // Uses the same handler as the main panel's close button, so that handler is called from
        // three buttons.
        MakeButton("close", panels[i]->transform(), {0.5f, 0.18f}, {420, 140}, "button", "Continue", "",
                   Bind(gdpr, &GDPR::onCloseClick));
    }

    gdpr->mainPanel = mainPanel->gameObject();
    gdpr->yesPanel = panels[0]->gameObject();
    gdpr->noPanel = panels[1]->gameObject();
    gdpr->mainText = mainText;
    EventSystemObject();
    CreateSoundManagerUI();
    GameObject::Create("QuitOnEscapeOrBack")->AddComponent<QuitOnEscapeOrBack>();
}

// The order matters: the managers come first, then the startup component that the warning buttons
// are bound to, then the widgets from back to front, and last the components that start the login.
void BuildBootScene() {
    MainCamera();
    PersistentSingletons();
    StartupManager *startup = GameObject::Create("StartupManager")->AddComponent<StartupManager>();

    RectTransform *canvas = CreateCanvas();
    Transform *root = canvas->transform();
    AddImage(Fill("background", root), "", Night);
    AddImage(Box("logo", root, {0.5f, 0.62f}, {420, 420}), "tank logo");
    AddImage(Box("particle", root, {0.62f, 0.7f}, {64, 64}), "spark");
    // The inner label fills the box and carries the same name; the box gives the position and the
    // label the localised text.
    Label("title", Box("title", root, {0.5f, 0.45f}, {900, 120})->transform(), "loading_title", 72, Paper);

    // Tall enough for a failure line and its advice under it, which also shrink to fit if need be.
    RectTransform *initWindow = Box("InitWindow", root, {0.5f, 0.3f}, {960, 260}, false);
    AddImage(initWindow, "panel", {1, 1, 1, 0.9f});
    Text *status = AddText(Fill("state text", initWindow->transform()), 40);
    status->resizeTextForBestFit = true;
    status->resizeTextMinSize = 20;
    status->resizeTextMaxSize = 40;

    // The bar's back is also the slider's object; the fill is its child, and the slider sizes it
    // from the value.
    RectTransform *barRect = Box("load bar", root, {0.5f, 0.19f}, {860, 40});
    AddImage(barRect, "bar back")->raycastTarget = false;
    RectTransform *fill = RectTransform::Create("Fill", barRect->transform());
    AddImage(fill, "bar fill")->raycastTarget = false;
    Slider *bar = barRect->gameObject()->AddComponent<Slider>();
    bar->interactable = false; // progress, not a control
    bar->fillRect = fill;
    // One step per status line of the login chain, with room for its failure lines.
    bar->maxValue = 12.0f;
    // Set after the maximum, so the bar starts empty on its final scale; a value of 3 out of 12
    // then fills a quarter.
    bar->SetValue(0.0f);

    RectTransform *finishRect = Box("finish animation", root, {0.5f, 0.3f}, {160, 160});
    AddImage(finishRect, "done mark")->raycastTarget = false;
    // Invisible through its alpha and not by being switched off, so the object stays active and
    // its animator can play. It shares its centre with the status window.
    finishRect->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.0f;
    Animator *finish = finishRect->gameObject()->AddComponent<Animator>();
    AnimationClip idle("idle", 0.1f);
    // Holds the mark at zero alpha until the other state is played.
    idle.Alpha("", {{0.0f, 0.0f}});
    AnimationClip done("ok loading", 0.6f);
    // The mark is fully visible after 0.3 seconds but keeps growing from half to full size until
    // 0.6.
    done.Alpha("", {{0.0f, 0.0f}, {0.3f, 1.0f}}).Scale("", {{0.0f, {0.5f, 0.5f, 1}}, {0.6f, {1, 1, 1}}});
    finish->AddState(idle);
    finish->AddState(done);

    // Opaque and later than the logo, the bar and the status window, so it hides them all once it
    // is shown.
    RectTransform *warning = Fill("warning screen", root, false);
    AddImage(warning, "", Night);
    Text *warningTitle =
        AddText(Box("title", warning->transform(), {0.5f, 0.65f}, {960, 500}), 52, TextAnchor::MiddleCenter, Paper);
    // The three buttons are 0.09 of the height apart, about 173 units on a 1920 high canvas, which
    // leaves some 33 between buttons 140 high.
    MakeButton("support", warning->transform(), {0.5f, 0.42f}, {600, 140}, "button", "", "screenWarning_support",
               Bind(startup, &StartupManager::ContactSupport));
    MakeButton("store", warning->transform(), {0.5f, 0.33f}, {600, 140}, "button", "", "screenWarning_market",
               Bind(startup, &StartupManager::GoToMarket));
    MakeButton("exit", warning->transform(), {0.5f, 0.24f}, {600, 140}, "button red", "", "screenWarning_exit",
               Bind(startup, &StartupManager::ExitApp));
    // Added after the warning screen, so a lost connection is shown over that too.
    NoConnectionOverlay(root);

    LoadingUI *ui = GameObject::Create("LoadingUI")->AddComponent<LoadingUI>();
    ui->InitWindow = initWindow->gameObject();
    ui->stateInit_text = status;
    ui->loadBar = bar;
    ui->m_anim_finish_load = finish;

    startup->windowWarningScreen = warning->gameObject();
    // Found by name, so it must match the name given to the spark image above.
    startup->particle = canvas->transform()->Find("particle")->gameObject();
    startup->title = warningTitle;

    EventSystemObject();
    CreateSoundManagerUI();
    // Created once LoadingUI and StartupManager have their widgets, so status lines and warnings
    // have somewhere to appear.
    GameObject::Create("InitializationPlayer")->AddComponent<InitializationPlayer>();
    GameObject::Create("TutorialNetworkManager")->AddComponent<TutorialNetworkManager>();
    GameObject::Create("QuitOnEscapeOrBack")->AddComponent<QuitOnEscapeOrBack>();
}

// Just stores the builders under their names; a scene's objects are made when its builder is
// called. Has to run before the first of these scenes is loaded.
void RegisterFoundationScenes() {
    SceneManager::RegisterScene("loading", BuildLoadingScene);
    SceneManager::RegisterScene("GDPR", BuildGdprScene);
    SceneManager::RegisterScene(BootSceneName, BuildBootScene);
    SaveManager::RegisterStartupHook();
}
