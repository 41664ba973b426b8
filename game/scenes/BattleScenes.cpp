/*
 * Builds the battle side of the game in code: sprites, overlay prefabs, battle scenes and the full
 * battle screen. Registration comes first: each map becomes a scene whose loader builds the field
 * and then the screen, and the overlays become prefab templates that run when an instance is made.
 * Widgets are wired at build time through Ref fields on UIControllBattle, TimerUi, PlayerList and
 * their neighbours, while button presses go to the controller or to whatever GameManager exists at
 * that moment. Sprites are looked up by name, so they are registered before anything that draws
 * them.
 */
#include "BattleScenes.h"

#include <nlohmann/json.hpp>

#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "game/battle/combat/CombatTemplates.h"
#include "game/battle/combat/DestroyObjectByTime.h"
#include "game/battle/combat/SupplyTemplates.h"
#include "game/battle/flow/BattleMap.h"
#include "game/battle/flow/GameManager.h"
#include "game/battle/flow/GameMessages.h"
#include "game/battle/flow/HealthUI.h"
#include "game/battle/flow/PlayerList.h"
#include "game/battle/flow/PlayerUI.h"
#include "game/battle/flow/TargetMarks.h"
#include "game/battle/flow/TeamsInfo.h"
#include "game/battle/flow/TimerUi.h"
#include "game/battle/flow/UIControllBattle.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/DDScreen.h"
#include "game/menus/TutorialUI.h"
#include "game/scenes/FoundationScenes.h"
#include "game/scenes/SceneWidgets.h"
#include "relay/RelayClient.h"
#include "render/ShapeRenderer.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/CanvasGroup.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/SpriteRegistry.h"
#include "ui/Toggle.h"
#include "ui/ToggleGroup.h"

using W = SceneWidgets;

namespace {
// Sets the size of the face table, the number of sprites registered and the number of chat buttons
// together. Raising it needs new faces too, because initialisers left out of the table become null
// pointers.
constexpr int SmileCount = 8;
const Color Dark{0.10f, 0.13f, 0.20f, 0.75f};

// Reads the nickNames array into a list of names. A file that can't be read gives a null document,
// and parsing with exceptions turned off gives a discarded one for bad JSON; neither is an object,
// so both end in an empty list and the logged error instead of a throw. Entries that are not
// strings are skipped one by one.
std::vector<std::string> BotNamesFile() {
    std::vector<std::string> names;
    std::optional<std::string> text = Files::ReadAllText("maps/botNames.json");
    nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (doc.is_object() && doc.contains("nickNames") && doc["nickNames"].is_array())
        for (const auto &name : doc["nickNames"])
            if (name.is_string())
                names.push_back(name.get<std::string>());
    if (names.empty())
        Log::Error("maps/botNames.json holds no bot names");
    return names;
}

// Registers the faces as "smile 0" to "smile 7" and returns them in that order. The chat buttons
// pass the same index to PressedSmail, so reordering the faces changes what each number shows. It
// runs again for every PlayerUI made, which registers the same names once more.
std::vector<SpritePtr> Smiles() {
    static const char *const faces[SmileCount] = {":)", ":D", ":(", ";)", ":O", ":P", "<3", "GG"};
    std::vector<SpritePtr> out;
    for (int i = 0; i < SmileCount; ++i)
        out.push_back(SpriteRegistry::Register(
            {"smile " + std::to_string(i), SpriteShape::Circle, {1, 0.9f, 0.35f, 1}, 96, 96, 0, faces[i]}));
    return out;
}

// Called both when the overlay templates are registered and on every build of the battle screen,
// so it has to stay repeatable: fixed names with fixed contents. The templates and the screen find
// these sprites by name alone, so a renamed entry must be changed at its uses as well.
void RegisterBattleSprites() {
    SpriteRegistry::Register({"white", SpriteShape::Rectangle, Color::white(), 16, 16, 0, ""});
    SpriteRegistry::Register({"bubble", SpriteShape::Circle, Color::white(), 64, 64, 0, ""});
    SpriteRegistry::Register({"mark up", SpriteShape::Triangle, {1, 0.3f, 0.2f, 1}, 64, 64, 0, ""});
    SpriteRegistry::Register({"mark side", SpriteShape::Diamond, {1, 0.3f, 0.2f, 1}, 64, 64, 0, ""});
    SpriteRegistry::Register({"mark diagonal", SpriteShape::Circle, {1, 0.3f, 0.2f, 1}, 64, 64, 0, "!"});
    SpriteRegistry::Register({"icon death", SpriteShape::Circle, {0.4f, 0.4f, 0.45f, 1}, 256, 256, 0, "X"});
    SpriteRegistry::Register({"icon win", SpriteShape::Diamond, {0.95f, 0.75f, 0.2f, 1}, 256, 256, 0, "WIN"});
    SpriteRegistry::Register({"icon loss", SpriteShape::Circle, {0.8f, 0.3f, 0.25f, 1}, 256, 256, 0, "LOSS"});
    SpriteRegistry::Register({"chat", SpriteShape::Circle, {0.95f, 0.85f, 0.3f, 1}, 96, 96, 0, ":)"});
    SpriteRegistry::Register({"gear", SpriteShape::Circle, {0.55f, 0.55f, 0.6f, 1}, 96, 96, 0, "="});
    Smiles();
}

// Adds an animator with three states: a resting one and two 0.2 second clips that scale the object
// from nothing to full size and back. The state names come from the caller and must match what the
// code that plays them asks for. Only x and y shrink; z stays at 1.
Animator *ScaleStates(GameObject *go, const std::string &shown, const std::string &hidden, bool startShown) {
    Animator *animator = go->AddComponent<Animator>();
    AnimationClip open(shown, 0.2f);
    open.Scale("", {{0.0f, {0, 0, 1}}, {0.2f, {1, 1, 1}}});
    AnimationClip close(hidden, 0.2f);
    close.Scale("", {{0.0f, {1, 1, 1}}, {0.2f, {0, 0, 1}}});
    // The resting state holds the pose the window starts in, scale 1 if shown and 0 if not. A
    // caller that starts hidden should give the object the same scale itself, as the smile window
    // does.
    if (startShown) {
        AnimationClip idle("idle", 0.1f);
        idle.Scale("", {{0.0f, {1, 1, 1}}});
        animator->AddState(idle);
    } else {
        AnimationClip idle("idle", 0.1f);
        idle.Scale("", {{0.0f, {0, 0, 1}}});
        animator->AddState(idle);
    }
    animator->AddState(open);
    animator->AddState(close);
    return animator;
}

// ---- overlay templates ----

RectTransform *OverlayRoot(GameObject *root, Vector2 size) {
    RectTransform *rt = root->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
}

// The name fills the root, while the smile bubble hangs 60 above its top edge and starts hidden.
// "smile 0" is only the starting picture; the whole set goes into smilesPack so the image can be
// swapped by index.
void PlayerUITemplate(GameObject *root) {
    OverlayRoot(root, {300, 60});
    PlayerUI *ui = root->AddComponent<PlayerUI>();
    Text *name = W::AddText(W::Fill("Name", root->transform()), 34, "", TextAnchor::MiddleCenter, Color::white());
    ui->PlayerNameText = Ref<Text>(name);
    RectTransform *bubble = W::Box("Smile", root->transform(), {0.5f, 1.0f}, {90, 90}, false);
    bubble->SetAnchoredPosition({0, 60});
    ui->chatSmile = Ref<Image>(W::AddImage(bubble, "smile 0"));
    ui->chatSmile->raycastTarget = false;
    ui->smilesPack = Smiles();
}

// Makes an image that can be drawn in part, for bars and round gauges. It takes no touches, so a
// gauge floating over the field does not get in the way of a flick.
Image *Filled(RectTransform *rt, const std::string &sprite, FillMethod method, Color color) {
    Image *image = W::AddImage(rt, sprite, color);
    image->type = ImageType::Filled;
    image->fillMethod = method;
    image->raycastTarget = false;
    return image;
}

// Lays a horizontal health bar 70 below the root's centre, with a radial gauge at each end. The
// gauges are 36 wide and centred 26 outside the bar's edges, so half their width, 18, leaves a gap
// of 8. The backing is added before the health fill so that the fill lies over it. The friend
// colour is just the initial one.
void HealthUITemplate(GameObject *root) {
    OverlayRoot(root, {160, 24});
    HealthUI *ui = root->AddComponent<HealthUI>();
    RectTransform *bar = W::Box("Bar", root->transform(), {0.5f, 0.5f}, {160, 24});
    bar->SetAnchoredPosition({0, -70});
    W::AddImage(W::Fill("Back", bar->transform()), "white", Dark)->raycastTarget = false;
    ui->healthImage =
        Ref<Image>(Filled(W::Fill("Health", bar->transform()), "white", FillMethod::Horizontal, HealthUI::friendColor));
    RectTransform *armour = W::Box("Armour", bar->transform(), {0.0f, 0.5f}, {36, 36});
    armour->SetAnchoredPosition({-26, 0});
    ui->bubbleImage1 = Ref<Image>(Filled(armour, "bubble", FillMethod::Radial360, {0.4f, 0.8f, 1, 0.9f}));
    RectTransform *ammo = W::Box("Ammo", bar->transform(), {1.0f, 0.5f}, {36, 36});
    ammo->SetAnchoredPosition({26, 0});
    ui->bubbleImage2 = Ref<Image>(Filled(ammo, "bubble", FillMethod::Radial360, {1, 0.6f, 0.2f, 0.9f}));
}

// Makes four marks at the same centre spot, all hidden, and hands each to its own field, so
// showing one is a matter of activating it. The two diagonals share one sprite.
void TargetMarksTemplate(GameObject *root) {
    OverlayRoot(root, {64, 64});
    TargetMarks *marks = root->AddComponent<TargetMarks>();
    auto mark = [&](const char *name, const char *sprite) {
        RectTransform *rt = W::Box(name, root->transform(), {0.5f, 0.5f}, {64, 64}, false);
        W::AddImage(rt, sprite)->raycastTarget = false;
        return Ref<GameObject>(rt->gameObject());
    };
    marks->markUp = mark("Up", "mark up");
    marks->markSide = mark("Side", "mark side");
    marks->markDiagLeft = mark("DiagLeft", "mark diagonal");
    marks->markDiagRight = mark("DiagRight", "mark diagonal");
}

// The floating damage number: red, bold enough to read over the field from the overview's height, over the
// tank it hit, gone once it has faded.
void DamageNumberTemplate(GameObject *root) {
    OverlayRoot(root, {260, 84});
    Text *text = W::AddText(W::Fill("Text", root->transform()), 38, "", TextAnchor::MiddleCenter, {1, 0.2f, 0.1f, 1});
    text->fontStyle = FontStyle::Bold;
    DDScreen *number = root->AddComponent<DDScreen>();
    number->text = Ref<Text>(text);
    number->ScreenOffset = 0.5f;
    root->AddComponent<DestroyObjectByTime>()->time = 2.2f;
}

// ---- the battle screen ----

RectTransform *Panel(const std::string &name, Transform *parent, Vector2 anchor, Vector2 size, bool active = true) {
    RectTransform *rt = W::Box(name, parent, anchor, size, active);
    W::AddImage(rt, "panel", {1, 1, 1, 0.9f})->raycastTarget = false;
    return rt;
}

// The roster's first row, right under the top bar, and the distance between rows: the roster keeps to the
// top edge, so the far side of the field, where the enemies spawn and the flicked pens land, stays in view.
constexpr float RosterTop = 0.925f;
constexpr float RosterRow = 0.026f;
constexpr int RosterColumn = 4;

// A compact roster in one or two columns at the top edges (a list longer than a column goes on in the other):
// slots start hidden and show once a participant fills them, and a long name shrinks to the room left of its
// flag rather than running over it.
void Roster(Transform *canvas, std::vector<Ref<GameObject>> &slots, const std::string &side, float x, int count) {
    for (int i = 0; i < count; ++i) {
        // Slots past the fourth move to the mirrored column and start again from the top row. With
        // x 0.15, slot 5 lands at column 0.85 and row 5 % 4 = 1, so at height 0.925 - 0.026 =
        // 0.899. More than eight slots would fall on top of the first ones.
        float column = i < RosterColumn ? x : 1.0f - x;
        Vector2 anchor{column, RosterTop - RosterRow * (i % RosterColumn)};
        RectTransform *slot = W::Box(side + " " + std::to_string(i), canvas, anchor, {300, 46}, false);
        W::AddImage(slot, "", Dark)->raycastTarget = false;
        RectTransform *bg = W::Box("bg", slot->transform(), {0.0f, 0.5f}, {42, 42});
        bg->SetAnchoredPosition({23, 0});
        W::AddImage(W::Fill("ava", bg->transform()), "")->raycastTarget = false;
        RectTransform *flag = W::Box("flag", slot->transform(), {1.0f, 0.5f}, {40, 26});
        flag->SetAnchoredPosition({-24, 0});
        W::AddImage(flag, "")->raycastTarget = false;
        // Between the avatar (to x 44) and the flag (from x 256): room for a 16-character device id.
        RectTransform *name = W::Box("name Text", slot->transform(), {0.0f, 0.5f}, {200, 44});
        // The offset is to the label's centre: a left edge at 50 plus half of its 200 width. The
        // text therefore runs from 50 to 250 and keeps 6 clear of both the avatar and the flag.
        name->SetAnchoredPosition({50 + 100, 0});
        Text *label = W::AddText(name, 22, "", TextAnchor::MiddleLeft, Color::white());
        label->resizeTextForBestFit = true;
        label->resizeTextMinSize = 16;
        label->resizeTextMaxSize = 22;
        // Slots are appended in index order to whatever the list already holds, so the position in
        // the list matches the number in the slot's name only when the list starts empty.
        slots.emplace_back(slot->gameObject());
    }
}

// One instruction panel: the stage's hint and the button that ends the stage.
RectTransform *TutorialPanel(const std::string &name, Transform *canvas, const std::string &hintKey) {
    RectTransform *panel = Panel(name, canvas, {0.5f, 0.3f}, {900, 460}, false);
    W::AddText(W::Box("Text", panel->transform(), {0.5f, 0.62f}, {820, 280}), 40, hintKey);
    return panel;
}

// The press advances the tutorial stage first and runs the caller's step second. GameManager is
// looked up at the press, not at build time; if there is none, the stage stays put but the
// caller's step still runs.
Button *NextStageButton(const std::string &name, RectTransform *panel, const std::string &key,
                        std::function<void()> after) {
    return W::MakeButton(name, panel->transform(), {0.5f, 0.14f}, {420, 110}, "button", key, "",
                         [after = std::move(after)] {
                             if (GameManager *gm = GameManager::instance)
                                 gm->NextTutorialStage();
                             after();
                         });
}

void BuildTutorialOverlay(Transform *canvas) {
    TutorialUI *ui = GameObject::Create("TutorialUI")->AddComponent<TutorialUI>();
    // Makes a handler that hides one panel. It keeps a Ref and checks it at the press, so a panel
    // that no longer resolves is passed over.
    auto hideOnPress = [](RectTransform *panel) {
        return [ref = Ref<GameObject>(panel->gameObject())] {
            if (GameObject *go = ref.get())
                go->SetActive(false);
        };
    };
    // Each row pairs a TutorialUI field with the panel's object name and text key, so the loop can
    // fill the field through its address. The first row spells out the tuple type and the others
    // convert to it. All three panels start hidden.
    for (auto [field, name, key] : {std::tuple{&ui->mainPanel, "TutorialMain", "tutorial_main"},
                                    {&ui->enemyPanel, "TutorialEnemy", "tutorial_enemy"},
                                    {&ui->broPanel, "TutorialBro", "tutorial_bro"}}) {
        RectTransform *panel = TutorialPanel(name, canvas, key);
        NextStageButton("Next", panel, "tutorial_next", hideOnPress(panel));
        *field = Ref<GameObject>(panel->gameObject());
    }

    // The last panel: its first button ends the battle, the second takes the player to the menu.
    RectTransform *finish = TutorialPanel("TutorialFinish", canvas, "tutorial_finish");
    ui->finishPanel = Ref<GameObject>(finish->gameObject());
    // Menu and Next have the same position and size, so only one may be active at a time. Menu is
    // hidden here and takes over when Next is pressed.
    Button *menu =
        W::MakeButton("Menu", finish->transform(), {0.5f, 0.14f}, {420, 110}, "button", "tutorial_toMenu", "", [] {
            if (GameManager *gm = GameManager::instance)
                gm->FinishTutorial();
        });
    menu->gameObject()->SetActive(false);
    // The step passed in is empty because it would have to refer to the button this very call
    // creates. The swap from Next to Menu is added as a second listener once both buttons exist.
    Button *next = NextStageButton("Next", finish, "tutorial_next", [] {});
    next->onClick.AddPersistentListener(
        [nextRef = Ref<GameObject>(next->gameObject()), menuRef = Ref<GameObject>(menu->gameObject())] {
            if (GameObject *go = nextRef.get())
                go->SetActive(false);
            if (GameObject *go = menuRef.get())
                go->SetActive(true);
        });

    // The flick layer: while its group blocks rays, its backdrop keeps touches off the pen.
    RectTransform *layer = W::Fill("TutorialAnimation", canvas, false);
    W::AddImage(layer, "", {0, 0, 0, 0.25f});
    layer->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    ui->animationPanel = Ref<GameObject>(layer->gameObject());
    RectTransform *hand = W::Box("Hand", layer->transform(), {0.5f, 0.3f}, {160, 160});
    W::AddImage(hand, "", {1, 0.85f, 0.7f, 1})->raycastTarget = false;
    ui->armAnim = Ref<GameObject>(hand->gameObject());
    // The first help box starts hidden and waits to be activated, with its OK button moving the
    // lesson on through NextUnderStage4. The second box is active from the start, so it appears
    // together with the layer; its text is left empty here.
    RectTransform *help1 = Panel("BoxHelp1", layer->transform(), {0.5f, 0.6f}, {900, 420}, false);
    W::AddText(W::Box("Text", help1->transform(), {0.5f, 0.62f}, {820, 260}), 40, "tutorial_help1");
    W::MakeButton("OK", help1->transform(), {0.5f, 0.14f}, {300, 100}, "button", "", "OK",
                  W::Bind(ui, &TutorialUI::NextUnderStage4));
    ui->animationPanelBoxHelp1 = Ref<GameObject>(help1->gameObject());
    RectTransform *help2 = Panel("BoxHelp2", layer->transform(), {0.5f, 0.7f}, {900, 240});
    W::AddText(W::Fill("Text", help2->transform()), 40);
    ui->animationPanelBoxHelp2 = Ref<GameObject>(help2->gameObject());

    // Finds the slider by its object name among what BuildBattleScreen has already put on the
    // canvas. If the name is changed there, the field simply stays unset, with no error.
    if (Transform *slider = canvas->Find("TimerSlider"))
        ui->sliderTimer = Ref<GameObject>(slider->gameObject());
}

// The move and shoot buttons: which of the two the player's flicks do, from this round on. The one in
// force is lit; the round clock's cut-off of an unflicked pen does not change the choice.
void ActionSwitch(Transform *canvas) {
    // Both toggles join one group, which lives on an object of its own outside the canvas.
    ToggleGroup *group = GameObject::Create("ActionSwitch")->AddComponent<ToggleGroup>();
    for (auto [name, key, action, x] :
         {std::tuple{"Move", "battle_move", 0, 0.12f}, {"Shoot", "battle_shoot", 1, 0.33f}}) {
        RectTransform *rt = W::Box(name, canvas, {x, 0.06f}, {210, 110});
        W::AddImage(rt, "white", Dark);
        Toggle *toggle = rt->gameObject()->AddComponent<Toggle>();
        Image *lit = W::AddImage(W::Fill("Selected", rt->transform()), "white", {0.95f, 0.55f, 0.15f, 1});
        lit->raycastTarget = false;
        W::AddText(W::Fill("Text", rt->transform()), 40, key, TextAnchor::MiddleCenter, Color::white());
        toggle->graphic = Ref<Graphic>(lit);
        toggle->group = Ref<ToggleGroup>(group);
        // Move is lit at the start without a notification, so building the screen does not call
        // SetActionState.
        toggle->SetIsOnWithoutNotify(action == 0);
        // A switch changes two toggles, one going off and one coming on. Testing "on" means only
        // the newly lit one sets the action: pressing Shoot sends 1, and Move going dark sends
        // nothing. The action is copied by an init capture because, before C++20, a lambda may not
        // capture a structured binding directly.
        toggle->onValueChanged.AddPersistentListener([action = action](bool on) {
            if (GameManager *gm = GameManager::instance; gm && on)
                gm->SetActionState(action);
        });
    }
}

// Builds the whole screen for one map. The mode string decides the roster's size and whether the
// tutorial overlay is added; the rest is the same for each map. Canvas and sprites come first,
// since everything after them hangs on the one and draws with the other.
void BuildBattleScreen(const BattleMap &map) {
    RectTransform *canvasRt = CreateCanvas("Canvas");
    RegisterBattleSprites();
    Transform *canvas = canvasRt->transform();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject *screen = GameObject::Create("BattleScreen");
    UIControllBattle *controller = screen->AddComponent<UIControllBattle>();
    TimerUi *timer = screen->AddComponent<TimerUi>();
    // The controller and the timer hold each other, so both components are created before either
    // link is set.
    controller->TimerUiCS = Ref<TimerUi>(timer);
    timer->UIControllBattleCS = Ref<UIControllBattle>(controller);

    // The timer window, below the roster while the wait and the intro last, with the rounds left and the
    // aim-phase slider in the top bar.
    RectTransform *window = Panel("TimerWindow", canvas, {0.5f, 0.75f}, {760, 140});
    // Starts in the shown pose, since the window is already up while the players wait.
    ScaleStates(window->gameObject(), "timerOpenWindow", "timerCloseWindow", true);
    controller->TimerWndow = Ref<GameObject>(window->gameObject());
    timer->text = Ref<Text>(W::AddText(W::Fill("Text", window->transform()), 48));
    RectTransform *turns = W::Box("Turns", canvas, {0.9f, 0.965f}, {160, 80});
    W::AddImage(turns, "", Dark)->raycastTarget = false;
    timer->turnsText =
        Ref<Text>(W::AddText(W::Fill("Text", turns->transform()), 44, "", TextAnchor::MiddleCenter, Color::white()));
    RectTransform *sliderRt = W::Box("TimerSlider", canvas, {0.5f, 0.965f}, {520, 28});
    W::AddImage(sliderRt, "bar back");
    RectTransform *fill = W::Fill("Fill", sliderRt->transform());
    W::AddImage(fill, "bar fill")->raycastTarget = false;
    Slider *slider = sliderRt->gameObject()->AddComponent<Slider>();
    // The slider is a display only: it shows the time and can't be dragged by the player.
    slider->interactable = false;
    slider->fillRect = Ref<RectTransform>(fill);
    slider->maxValue = 6;
    timer->timerSlider = Ref<Slider>(slider);

    // The mode panels, between the roster's columns.
    for (const char *label : {"1 x 1", "Team vs Team"}) {
        // Both labels start hidden at the same spot. Their order is their index in uiMode: 0 for
        // "1 x 1", 1 for "Team vs Team". The label is written straight into the text and the key
        // is left empty, so it is shown as it stands.
        RectTransform *mode = W::Box(std::string("Mode ") + label, canvas, {0.5f, RosterTop}, {400, 50}, false);
        W::AddText(mode, 32, "", TextAnchor::MiddleCenter, Color::white())->text = label;
        controller->uiMode.emplace_back(mode->gameObject());
    }

    // The roster: own side on the left, enemies on the right (free-for-all's eight fill both columns). The
    // tutorial has none: its player has no name yet and its bots come one by one with the lesson.
    if (map.mode != "Tutorial") {
        PlayerList *roster = screen->AddComponent<PlayerList>();
        // A duel gets 1 slot a side, free-for-all 8 own and no enemies, and any other mode 4 a
        // side. The zero matters: the own list's slots 4 to 7 spill into the right-hand column,
        // where enemy slots would cover them.
        int own = map.mode == "1x1" ? 1 : map.mode == "dm" ? 8 : 4;
        int enemies = map.mode == "1x1" ? 1 : map.mode == "dm" ? 0 : 4;
        Roster(canvas, roster->myTeam, "Own", 0.15f, own);
        Roster(canvas, roster->enemies, "Enemy", 0.85f, enemies);
    }

    // The centre banner and the intro's captions.
    RectTransform *banner = W::Box("GameMessage", canvas, {0.5f, 0.62f}, {960, 140}, false);
    GameMessages *messages = screen->AddComponent<GameMessages>();
    messages->gameMessage = Ref<Text>(W::AddText(banner, 64, "", TextAnchor::MiddleCenter, Color::white()));
    TeamsInfo *captions = screen->AddComponent<TeamsInfo>();
    // The three captions share the centre of the screen and start hidden, each reached through its
    // own TeamsInfo field.
    for (auto [field, name, key] : {std::tuple{&captions->ytText, "YourTeam", "battle_yourTeam"},
                                    {&captions->etText, "EnemyTeam", "battle_enemyTeam"},
                                    {&captions->dmText, "FreeForAll", "battle_freeForAll"}}) {
        RectTransform *caption = W::Box(name, canvas, {0.5f, 0.5f}, {960, 160}, false);
        W::AddText(caption, 80, key, TextAnchor::MiddleCenter, Color::white());
        *field = Ref<GameObject>(caption->gameObject());
    }

    // Settings: the button, the window and its switch.
    Button *gear = W::MakeButton("Settings", canvas, {0.08f, 0.965f}, {100, 100}, "gear", "", "",
                                 W::Bind(controller, &UIControllBattle::PressedSettings, true));
    controller->m_btn_settings = Ref<GameObject>(gear->gameObject());
    RectTransform *settings = Panel("SettingsWindow", canvas, {0.5f, 0.5f}, {700, 420}, false);
    controller->settingsWindow = Ref<GameObject>(settings->gameObject());
    W::AddText(W::Box("Title", settings->transform(), {0.5f, 0.85f}, {600, 80}), 44, "battle_settings");
    RectTransform *switchRt = W::Box("Switch", settings->transform(), {0.5f, 0.5f}, {240, 90});
    W::AddImage(switchRt, "bar back");
    Toggle *toggle = switchRt->gameObject()->AddComponent<Toggle>();
    // The switch is set off before its listener is added and without a notification, so opening
    // the scene does not run SwitchEddect. R starts visible and L hidden, and both are handed to
    // the controller.
    toggle->SetIsOnWithoutNotify(false);
    toggle->onValueChanged.AddPersistentListener([ref = Ref<UIControllBattle>(controller)](bool on) {
        if (UIControllBattle *c = ref.get())
            c->SwitchEddect(on);
    });
    RectTransform *right = W::Box("R", switchRt->transform(), {0.75f, 0.5f}, {100, 80});
    W::AddImage(right, "button")->raycastTarget = false;
    RectTransform *left = W::Box("L", switchRt->transform(), {0.25f, 0.5f}, {100, 80}, false);
    W::AddImage(left, "button red")->raycastTarget = false;
    controller->R_obj = Ref<GameObject>(right->gameObject());
    controller->L_obj = Ref<GameObject>(left->gameObject());
    W::MakeButton("close", settings->transform(), {0.5f, 0.15f}, {300, 90}, "button", "", "OK",
                  W::Bind(controller, &UIControllBattle::PressedSettings, false));

    ActionSwitch(canvas);

    // The smile window and its button; the window opens above the bottom row of buttons.
    W::MakeButton("Chat", canvas, {0.9f, 0.06f}, {120, 120}, "chat", "", "",
                  W::Bind(controller, &UIControllBattle::PressedChatWindow));
    // Unlike the hidden panels, this window stays active and is closed by being scaled to nothing,
    // matching the resting pose ScaleStates gives it. Its group starts with rays unblocked, so the
    // closed window and its buttons do not catch touches meant for the field.
    RectTransform *chat = W::Box("SmileWindow", canvas, {0.5f, 0.14f}, {840, 130});
    W::AddImage(chat, "", Dark);
    chat->transform()->SetLocalScale({0, 0, 1});
    CanvasGroup *group = chat->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    ScaleStates(chat->gameObject(), "smail open", "smail close", false);
    controller->chatWindow = Ref<GameObject>(chat->gameObject());
    // Each button sits in the middle of its eighth of the window. Button 0 is at 0.5 / 8 = 0.0625,
    // or 52.5 of 840, and the next is 105 further on, so buttons 96 wide keep 9 between them.
    for (int i = 0; i < SmileCount; ++i)
        W::MakeButton("Smile " + std::to_string(i), chat->transform(), {(i + 0.5f) / SmileCount, 0.5f}, {96, 96},
                      "smile " + std::to_string(i), "", "", W::Bind(controller, &UIControllBattle::PressedSmail, i));

    // The result panel: its three icons, title, damage count-up and the way back to the menu.
    RectTransform *result = Panel("GameOverInfo", canvas, {0.5f, 0.5f}, {860, 900}, false);
    timer->gameOverInfo = Ref<GameObject>(result->gameObject());
    // The icons lie on one spot, all hidden. The order of this list is their index in
    // arrayGameoverResult: 0 death, 1 win, 2 loss. Code that picks an icon by number depends on
    // it.
    for (const char *icon : {"icon death", "icon win", "icon loss"}) {
        RectTransform *rt = W::Box(icon, result->transform(), {0.5f, 0.68f}, {300, 300}, false);
        W::AddImage(rt, icon)->raycastTarget = false;
        controller->arrayGameoverResult.emplace_back(rt->gameObject());
    }
    timer->titleText =
        Ref<Text>(W::AddText(W::Box("Title", result->transform(), {0.5f, 0.92f}, {760, 90}), 56, "battle_result"));
    RectTransform *damage = W::Box("Damage", result->transform(), {0.5f, 0.36f}, {760, 160});
    // Its scene text is the line at nought: a player who dealt no damage reads that, not an empty panel,
    // and the count-up starts from it.
    timer->damageText = Ref<Text>(W::AddText(damage, 48));
    timer->damageText->text = TimerUi::DamageLine(0);
    AudioSource *tick = damage->gameObject()->AddComponent<AudioSource>();
    tick->clip = AudioClip::Tone("count tick", {1200, 0, 0.04f, 0.3f, 0.005f, 0.02f, Waveform::Square});
    W::MakeButton("Exit", result->transform(), {0.5f, 0.1f}, {420, 110}, "button", "battle_exit", "", [] {
        if (GameManager *gm = GameManager::instance)
            gm->LeaveRoom();
    });

    // Comes last because the overlay looks up TimerSlider on the canvas, which has to exist by
    // then.
    if (map.mode == "Tutorial")
        BuildTutorialOverlay(canvas);
}
} // namespace

// The bot names are read once and copied, with the map, into each scene's loader, so a later load
// needs neither file again nor anything from this call's stack. The field is built before the
// screen. With no names the scenes are still registered and map.Build gets an empty list.
void RegisterBattleScenes() {
    std::vector<std::string> names = BotNamesFile();
    for (const BattleMap &map : BattleMap::LoadAll())
        SceneManager::RegisterScene(map.scene, [map, names] {
            map.Build(names);
            BuildBattleScreen(map);
        });
}

// Sorts the scene names into the three mode lists. Clearing them first keeps a second call from
// listing maps twice. A map with any other mode, such as "Tutorial", goes into none of them,
// though RegisterBattleScenes still registers its scene.
void FillBattleMapLists(AssetManager &assets) {
    assets.maps_1x1.clear();
    assets.maps_team.clear();
    assets.maps_dm.clear();
    for (const BattleMap &map : BattleMap::LoadAll()) {
        if (map.mode == "1x1")
            assets.maps_1x1.push_back(map.scene);
        else if (map.mode == "team")
            assets.maps_team.push_back(map.scene);
        else if (map.mode == "dm")
            assets.maps_dm.push_back(map.scene);
    }
}

// Registers the combat, supply and overlay templates. The asset lists are filled only if an
// AssetManager already exists; if it is created later, FillBattleAssets has to be called for it
// then.
void RegisterBattleTemplates(RelayClient &relay) {
    CombatTemplates::Register(relay);
    SupplyTemplates::Register(relay);
    RegisterBattleOverlayTemplates();
    if (AssetManager::instance)
        FillBattleAssets(*AssetManager::instance);
}

void FillBattleAssets(AssetManager &assets) {
    FillBattleMapLists(assets);
    CombatTemplates::FillAssets(assets);
}

// The sprites go first because the templates refer to them by name. The functions are only stored
// here under their prefab names; each runs on an empty root object when an instance is wanted.
void RegisterBattleOverlayTemplates() {
    RegisterBattleSprites();
    Prefabs::Register("PlayerUI", PlayerUITemplate);
    Prefabs::Register("HealthUI", HealthUITemplate);
    Prefabs::Register("TargetMarks", TargetMarksTemplate);
    Prefabs::Register("DDScreen", DamageNumberTemplate);
}

// Lets the relay change scenes through SceneManager and sets its message queue running after a
// scene has loaded, whoever asked for the load. Messages that concern scene objects can thus be
// handled once those objects exist. The listener keeps a plain pointer and is not removed here, so
// the client must outlive scene loading, and a second call would add a second listener.
void InstallRelaySceneLoading(RelayClient &relay) {
    relay.SetLevelLoader([](const std::string &scene) { SceneManager::LoadScene(scene); });
    RelayClient *client = &relay;
    SceneManager::AddSceneLoadedListener([client](const std::string &) { client->SetMessageQueueRunning(true); });
}
