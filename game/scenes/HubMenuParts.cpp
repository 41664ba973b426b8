#include "game/scenes/HubMenuParts.h"

#include <functional>
#include <iterator>
#include <string>

#include "engine/Engine.h"
#include "game/foundation/ClearOfButtons.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/menus/enableTutorial.h"
#include "engine/Log.h"
#include "ui/Button.h"
#include "game/scenes/SceneWidgets.h"
#include "ui/Image.h"
#include "ui/ParticleImages.h"
#include "ui/ParticleSystem.h"
#include "ui/RectTransform.h"
#include "ui/SpriteRegistry.h"

using W = SceneWidgets;

namespace {
// The application's store page that the rate button opens.
const char *const StorePage = "https://tanks.example.com/store";

// The menu tour's steps: the elements they point at, and where their frame waits until it is moved there.
struct TourStep {
    const char *name;
    Vector2 anchor;
    const char *target;
};
const TourStep MenuTour[] = {{"tour play", {0.5f, 0.22f}, "Play"},
                             {"tour modes", {0.5f, 0.47f}, "Mode team"},
                             {"tour profile", {0.5f, 0.955f}, "GeneralUI/profile header"},
                             {"tour statistics", {0.5f, 0.838f}, "GeneralUI/statistics"},
                             {"tour preview", {0.86f, 0.76f}, "GeneralUI/tank icon"},
                             {"tour garage", {0.625f, 0.1f}, "GeneralUI/menu buttons/guns BTN"},
                             {"tour shop", {0.125f, 0.1f}, "GeneralUI/menu buttons/shop BTN"}};
constexpr const char *UpgradeTree = "EditUI/EditGunsUI/upgrade/tree/";
const TourStep UpgradeTour[] = {
    {"tour upgrade row", {0.5f, 0.6f}, "EditUI/EditGunsUI/upgrade/tree/towerUpgrade1 2"},
    {"tour upgrade branch", {0.5f, 0.45f}, "EditUI/EditGunsUI/upgrade/tree/towerUpgrade1 1"},
    {"tour upgrade buy", {0.5f, 0.25f}, "EditUI/node popup/body/upgrade BTN"}};
// The frame that PostionBgUpdate moves: the upgrade tour's branch frame, after the two tours' frames.
constexpr size_t StepFrame = 10;

RectTransform *Panel(const std::string &name, Transform *parent, Vector2 anchor, Vector2 size, bool active = false) {
    RectTransform *rt = W::Box(name, parent, anchor, size, active);
    W::AddImage(rt, "panel");
    return rt;
}

// A highlight frame over one place of the menu with its next button, which rides on the tutorial popup while
// that is up and otherwise waits below the frame's corner, off what it rings.
GameObject *Frame(const TourStep &step, Transform *parent, std::function<void()> next) {
    RectTransform *frame = W::Box(step.name, parent, step.anchor, {760, 200}, false);
    W::AddImage(frame, "tutorial frame")->raycastTarget = false;
    W::MakeButton("next", frame->transform(), {0.85f, -0.4f}, {180, 90}, "button", "tutorial_next", "",
                  std::move(next));
    return frame->gameObject();
}

void TutorialWindows(AttributesOfChanges *hub, Transform *over) {
    TutorialMenu &tutorial = hub->TutorialMenu_section;
    SpriteRegistry::Register(
        {"tutorial frame", SpriteShape::RoundedRectangle, {1.0f, 0.85f, 0.2f, 0.35f}, 256, 96, 24, ""});
    SpriteRegistry::Register({"tutorial badge", SpriteShape::Circle, {0.95f, 0.3f, 0.25f, 1}, 56, 56, 0, "!"});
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
    // Over the first notice, which it replaces.
    RectTransform *step = W::Box("step notice", window->transform(), {0.5f, 0.5f}, {900, 480}, false);
    W::AddImage(W::Fill("bg", step->transform()), "panel")->raycastTarget = false;
    W::AddText(W::Fill("repair", step->transform(), false), 44, "tutorial_menu_repair_step");
    W::AddText(W::Fill("upgrade", step->transform(), false), 44, "tutorial_menu_upgrade_step");
    const char *notices[] = {"notice repair first", "notice repair", "notice upgrade"};
    for (const char *name : notices)
        tutorial.m_stepsNotivication.emplace_back(
            W::Box(name, window->transform(), {0.5f, 0.1f}, {600, 60}, false)->gameObject());
    W::MakeButton("close", window->transform(), {0.95f, 0.92f}, {80, 80}, "close", "", "",
                  W::Bind(hub, &AttributesOfChanges::BackTutorialMenu));

    // It only tells, and a touch on it reaches what lies beneath. On the main screen it lies over the tank's
    // preview, between the level's line and the mode buttons, beside the daily gift; wherever it would hide a
    // button the player can press (the upgrade tree's, the garage's), it moves to a place clear of them.
    RectTransform *popup = Panel("tutorial popup", over, {0.61f, 0.643f}, {780, 140});
    popup->gameObject()->GetComponent<Image>()->raycastTarget = false;
    tutorial.m_poupap = popup->gameObject();
    tutorial.m_text_poupap = W::AddText(W::Fill("Text", popup->transform()), 38);
    ClearOfButtons *placement = popup->gameObject()->AddComponent<ClearOfButtons>();
    placement->places = {{0.61f, 0.643f}, {0.5f, 0.5f}, {0.5f, 0.16f}, {0.5f, 0.78f}, {0.5f, 0.35f}, {0.5f, 0.9f}};
    placement->followerPlace = W::Box("next place", popup->transform(), {0.87f, 0.5f}, {10, 10});
    // Beside a tour step's next button, which rides on the popup's right; centred on the popup without one.
    placement->text = RectTransform::Of(tutorial.m_text_poupap->gameObject());
    placement->textMargin = {14, 8};
    placement->followerRoom = 190;
    placement->keepClear.emplace_back(RectTransform::Of(tutorial.m_TutorialWindowNotifiication.get()));
    for (const std::vector<Ref<GameObject>> *frames : {&tutorial.m_bg, &tutorial.m_bg_upgrade})
        for (const Ref<GameObject> &frame : *frames) {
            placement->keepClear.emplace_back(RectTransform::Of(frame.get()));
            if (Transform *next = frame->transform()->Find("next"))
                placement->followers.emplace_back(RectTransform::Of(next->gameObject()));
        }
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
    // Drawn in the UI, over the level window; the reward particles' layer takes it once it is built.
    go->AddComponent<ParticleImages>()->sprite = SpriteRegistry::Get("spark");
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

void BuildHubTutorialTargets(Transform *canvas, Transform *over) {
    AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>();
    if (!hub)
        return;
    TutorialMenu &tutorial = hub->TutorialMenu_section;
    auto place = [&](const TourStep &step, const Ref<GameObject> &frame) {
        Transform *target = canvas->Find(step.target);
        if (!frame || !target) {
            Log::Error(std::string("Menu tutorial: no element for the frame \"") + step.name + "\"");
            return;
        }
        // The frame rings its element.
        if (RectTransform *ring = RectTransform::Of(frame.get()))
            if (RectTransform *element = RectTransform::Of(target->gameObject()))
                ring->SetSizeDelta(element->size() + Vector2{40, 40});
        hub->m_bgRectTransform.emplace_back(frame->transform());
        hub->m_targetRectTansform.emplace_back(target);
    };
    for (size_t i = 0; i < std::size(MenuTour) && i < tutorial.m_bg.size(); ++i)
        place(MenuTour[i], tutorial.m_bg[i]);
    for (size_t i = 0; i < std::size(UpgradeTour) && i < tutorial.m_bg_upgrade.size(); ++i)
        place(UpgradeTour[i], tutorial.m_bg_upgrade[i]);
    if (hub->m_bgRectTransform.size() == StepFrame && tutorial.m_bg_upgrade.size() > 1 && tutorial.m_bg_upgrade[1])
        hub->m_bgRectTransform.emplace_back(tutorial.m_bg_upgrade[1]->transform());

    // The branch frame moves to the branch of the first row the player presses, and hides while that
    // branch's popup is up.
    for (int branch = 1; branch <= 3; ++branch) {
        Transform *node = canvas->Find(std::string(UpgradeTree) + "towerUpgrade1 " + std::to_string(branch));
        Button *press = node ? node->gameObject()->GetComponent<Button>() : nullptr;
        if (!press)
            continue;
        hub->m_targetStep_1_Transform.emplace_back(node);
        press->onClick.AddPersistentListener(
            W::Bind(hub, &AttributesOfChanges::PostionBgUpdate, static_cast<int>(branch - 1)));
        press->onClick.AddPersistentListener(W::Bind(hub, &AttributesOfChanges::PressedSwtichStudyUpgrade, false));
    }
    if (Transform *close = canvas->Find("EditUI/node popup/body/close BTN"))
        if (Button *button = close->gameObject()->GetComponent<Button>())
            button->onClick.AddPersistentListener(
                W::Bind(hub, &AttributesOfChanges::PressedSwtichStudyUpgrade, true));

    // A mark on the garage button while the upgrade step waits for the player.
    if (Transform *guns = canvas->Find("GeneralUI/menu buttons/guns BTN")) {
        RectTransform *badge = W::Box("tutorial badge", guns, {0.92f, 0.85f}, {56, 56});
        W::AddImage(badge, "tutorial badge")->raycastTarget = false;
        enableTutorial *watch = badge->gameObject()->AddComponent<enableTutorial>();
        watch->STEP_1 = true;
        watch->m_state_step_1 = true;
    }
    (void)over;
}
