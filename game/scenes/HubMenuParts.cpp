#include "game/scenes/HubMenuParts.h"

#include <functional>
#include <iterator>
#include <string>

#include "engine/Engine.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/scenes/SceneWidgets.h"
#include "ui/Image.h"
#include "ui/ParticleSystem.h"
#include "ui/RectTransform.h"
#include "ui/SpriteRegistry.h"

using W = SceneWidgets;

namespace {
// The application's store page that the rate button opens.
const char *const StorePage = "https://tanks.example.com/store";

// The menu tour's steps: the screens it points at, by the place of their entry on the menu.
struct TourStep {
    const char *name;
    Vector2 anchor;
};
const TourStep MenuTour[] = {{"tour play", {0.5f, 0.22f}},
                             {"tour modes", {0.5f, 0.47f}},
                             {"tour profile", {0.5f, 0.95f}},
                             {"tour statistics", {0.5f, 0.85f}},
                             {"tour preview", {0.86f, 0.76f}}};
const TourStep UpgradeTour[] = {
    {"tour upgrade row", {0.5f, 0.6f}}, {"tour upgrade branch", {0.5f, 0.45f}}, {"tour upgrade buy", {0.5f, 0.25f}}};

RectTransform *Panel(const std::string &name, Transform *parent, Vector2 anchor, Vector2 size, bool active = false) {
    RectTransform *rt = W::Box(name, parent, anchor, size, active);
    W::AddImage(rt, "panel");
    return rt;
}

// A highlight frame over one place of the menu with its next button.
GameObject *Frame(const TourStep &step, Transform *parent, std::function<void()> next) {
    RectTransform *frame = W::Box(step.name, parent, step.anchor, {760, 200}, false);
    W::AddImage(frame, "tutorial frame")->raycastTarget = false;
    W::MakeButton("next", frame->transform(), {0.85f, -0.4f}, {240, 100}, "button", "tutorial_next", "",
                  std::move(next));
    return frame->gameObject();
}

void TutorialWindows(AttributesOfChanges *hub, Transform *over) {
    TutorialMenu &tutorial = hub->TutorialMenu_section;
    SpriteRegistry::Register(
        {"tutorial frame", SpriteShape::RoundedRectangle, {1.0f, 0.85f, 0.2f, 0.35f}, 256, 96, 24, ""});
    tutorial.m_tutBg_sperites.push_back(SpriteRegistry::Register(
        {"tutorial window", SpriteShape::RoundedRectangle, {0.98f, 0.95f, 0.85f, 1}, 256, 256, 32, ""}));

    // Behind the tours; it lets touches through to the highlighted places.
    RectTransform *dark = W::Fill("tutorial background", over, false);
    W::AddImage(dark, "", {0, 0, 0, 0.45f})->raycastTarget = false;
    tutorial.m_bg_tutorial_menu = dark->gameObject();
    for (const TourStep &step : MenuTour)
        tutorial.m_bg.emplace_back(Frame(step, over, W::Bind(hub, &AttributesOfChanges::SwtichPoupapBtn)));
    for (const TourStep &step : UpgradeTour)
        tutorial.m_bg_upgrade.emplace_back(
            Frame(step, over, W::Bind(hub, &AttributesOfChanges::SwtichPoupapBtnUpgrade)));

    RectTransform *window = Panel("tutorial window", over, {0.5f, 0.55f}, {940, 520});
    tutorial.m_TutorialWindowNotifiication = window->gameObject();
    RectTransform *first = W::Box("first repair notice", window->transform(), {0.5f, 0.5f}, {900, 480}, false);
    W::AddText(first, 44, "tutorial_menu_repair_first");
    RectTransform *step = W::Box("step notice", window->transform(), {0.5f, 0.5f}, {900, 480}, false);
    W::AddImage(W::Fill("bg", step->transform()), "", {1, 1, 1, 0})->raycastTarget = false;
    W::AddText(W::Fill("repair", step->transform(), false), 44, "tutorial_menu_repair_step");
    W::AddText(W::Fill("upgrade", step->transform(), false), 44, "tutorial_menu_upgrade_step");
    const char *notices[] = {"notice repair first", "notice repair", "notice upgrade"};
    for (const char *name : notices)
        tutorial.m_stepsNotivication.emplace_back(
            W::Box(name, window->transform(), {0.5f, 0.1f}, {600, 60}, false)->gameObject());
    W::MakeButton("close", window->transform(), {0.95f, 0.92f}, {80, 80}, "close", "", "",
                  W::Bind(hub, &AttributesOfChanges::BackTutorialMenu));

    RectTransform *popup = Panel("tutorial popup", over, {0.5f, 0.12f}, {1000, 220});
    tutorial.m_poupap = popup->gameObject();
    tutorial.m_text_poupap = W::AddText(W::Box("Text", popup->transform(), {0.5f, 0.5f}, {960, 200}), 40);
    // Popup numbers: 0 the repair step, 1-7 the menu tour, 8 the first battle, 9 the upgrade step, 10 and on
    // the upgrade tour.
    for (int i = 0; i < 10 + static_cast<int>(std::size(UpgradeTour)); ++i)
        tutorial.key_poupap_text.push_back("tutorial_menu_poupap_" + std::to_string(i));

    // Between the mode buttons and the play button, which it points at.
    RectTransform *prompt = Panel("start battle prompt", over, {0.5f, 0.305f}, {960, 150});
    tutorial.start_game_battle = prompt->gameObject();
    W::AddText(W::Box("Text", prompt->transform(), {0.36f, 0.5f}, {640, 130}), 40, "tutorial_menu_start_battle");
    W::MakeButton("start battle", prompt->transform(), {0.84f, 0.5f}, {260, 110}, "button", "tutorial_ok", "",
                  W::Bind(hub, &AttributesOfChanges::StartBattle));
}

void CongratulationPopup(AttributesOfChanges *hub, Transform *over) {
    RectTransform *window = W::Box("poupap grac", over, {0.5f, 0.5f}, {900, 420}, false);
    RectTransform *bg = W::Fill("bg", window->transform());
    W::AddImage(bg, "panel");
    W::AddText(W::Box("Text", bg->transform(), {0.5f, 0.6f}, {860, 220}), 52);
    Ref<GameObject> shown(window->gameObject());
    W::MakeButton("ok", window->transform(), {0.5f, 0.15f}, {360, 110}, "button", "tutorial_ok", "", [shown] {
        if (shown)
            shown->SetActive(false);
    });
    hub->m_poupap_grac_window = window->gameObject();
}

void RatePrompt(AttributesOfChanges *hub, Transform *over) {
    RectTransform *window = Panel("window rate us", over, {0.5f, 0.5f}, {940, 560});
    W::AddText(W::Box("title", window->transform(), {0.5f, 0.82f}, {880, 110}), 56, "rate_us_title");
    W::AddText(W::Box("Text", window->transform(), {0.5f, 0.52f}, {880, 220}), 40, "rate_us_text");
    Ref<GameObject> shown(window->gameObject());
    Ref<AttributesOfChanges> ref(hub);
    W::MakeButton("rate", window->transform(), {0.28f, 0.15f}, {380, 120}, "button", "rate_us_rate", "", [ref, shown] {
        if (ref)
            ref->ApplyRateUS();
        if (shown)
            shown->SetActive(false);
    });
    W::MakeButton("later", window->transform(), {0.72f, 0.15f}, {380, 120}, "button red", "rate_us_later", "", [shown] {
        if (shown)
            shown->SetActive(false);
    });
    hub->windowRateAs = window->gameObject();
    hub->linkStore = StorePage;
}

void Firework(AttributesOfChanges *hub, Transform *canvas) {
    GameObject *go = W::Box("firework", canvas, {0.5f, 0.7f}, {10, 10}, false)->gameObject();
    ParticleSystem *particles = go->AddComponent<ParticleSystem>();
    particles->playOnAwake = false;
    particles->loop = false;
    particles->duration = 1.5f;
    particles->startLifetime = 1.2f;
    particles->startSpeed = 500.0f;
    particles->startSize = 24.0f;
    particles->startColor = {1.0f, 0.8f, 0.3f, 1};
    particles->emissionRate = 0;
    particles->burstCount = 80;
    hub->fireWork = particles;
}
} // namespace

void BuildHubMenuParts(Transform *canvas, Transform *over, EditMenu *edit) {
    AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>();
    if (!hub)
        return;
    hub->blankWindow = edit->blankWindow;
    Firework(hub, canvas);
    TutorialWindows(hub, over);
    CongratulationPopup(hub, over);
    RatePrompt(hub, over);
}
