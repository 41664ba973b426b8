/*
 * Runs a clan-war row: a press on a main row places the shared fight button beside it, that button
 * sets b_transform and brings up the cancel button, and cancel clears it again. FixedUpdate only
 * reads b_transform and slides the row's part towards the matching size. Since the two buttons are
 * shared through ClanMenu, whether the cancel button is active tells all rows that a fight is
 * already set.
 */
#include "game/menus/social/Itam_clan_wars_payer.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Mathf.h"
#include "engine/Time.h"
#include "game/foundation/WindowsOverMenu.h"
#include "game/menus/social/ClanMenu.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace {
constexpr Vector2 Open{100, 50};
constexpr Vector2 Closed{0, 50};
} // namespace

ClanMenu *Itam_clan_wars_payer::ClanUICS() {
    if (!m_ClanMenu)
        m_ClanMenu = FindObjectOfType<ClanMenu>();
    return m_ClanMenu.get();
}

WindowsOverMenu *Itam_clan_wars_payer::OverMenu() {
    if (!m_WindowsOverMenu)
        m_WindowsOverMenu = FindObjectOfType<WindowsOverMenu>();
    return m_WindowsOverMenu.get();
}

void Itam_clan_wars_payer::FixedUpdate() {
    Slide(b_transform);
}

// The two sides are mirrored: with state false a main row heads for width 0 and an enemy row for
// width 100.
void Itam_clan_wars_payer::Slide(bool state) {
    if (isMain)
        targerPos = state ? Open : Closed;
    // A row of both sides follows the enemy side.
    if (isEnemy)
        targerPos = state ? Closed : Open;
    RectTransform *part = retractable.get();
    if (!part)
        return;
    // Moves a fraction of the remaining distance, so the part slows as it nears the target. With a
    // step of 0.02 s and speed 5, t is 0.1, and a width of 0 goes to 10, then 19, on its way to
    // 100.
    float t = Time::fixedDeltaTime * speed;
    Vector2 size = part->sizeDelta();
    part->SetSizeDelta({Mathf::Lerp(size.x, targerPos.x, t), Mathf::Lerp(size.y, targerPos.y, t)});
}

void Itam_clan_wars_payer::SelectMain() {
    if (isMain)
        GetMeYoTheFight();
    if (isEnemy && b_transform)
        InfoPlayerEnemyClan();
}

void Itam_clan_wars_payer::PlaceButton(GameObject *button, void (Itam_clan_wars_payer::*action)()) {
    button->SetActive(true);
    RectTransform *placed = RectTransform::Of(button);
    RectTransform *row = RectTransform::Of(gameObject());
    // Only the height is taken from the row; the button keeps its own x. Copying anchored
    // positions lines them up only if both use matching anchors and parents.
    if (placed && row)
        placed->SetAnchoredPosition({placed->anchoredPosition().x, row->anchoredPosition().y});
    if (Button *press = button->GetComponent<Button>()) {
        // The buttons are shared by all rows: a press acts for the row that placed them last.
        press->onClick.RemoveAllListeners();
        // The listener holds a Ref and checks it on the press, since the shared button can outlive
        // the row.
        press->onClick.AddListener([row = Ref<Itam_clan_wars_payer>(this), action] {
            if (Itam_clan_wars_payer *target = row.get())
                (target->*action)();
        });
    }
}

// While the cancel button is showing, a fight is set, and no other row may offer one.
void Itam_clan_wars_payer::GetMeYoTheFight() {
    ClanMenu *menu = ClanUICS();
    if (!menu || !menu->clan_wars_on || (menu->clan_wars_off && menu->clan_wars_off->activeSelf()))
        return;
    PlaceButton(menu->clan_wars_on.get(), &Itam_clan_wars_payer::SelectBTN_On);
}

void Itam_clan_wars_payer::SelectBTN_On() {
    Log::Info("выдвинуться");
    ClanMenu *menu = ClanUICS();
    if (menu && menu->clan_wars_on)
        menu->clan_wars_on->SetActive(false);
    if (menu && menu->clan_wars_off)
        PlaceButton(menu->clan_wars_off.get(), &Itam_clan_wars_payer::SelectBTN_Off);
    // Set even when the cancel button is missing; the slide depends on this flag alone.
    b_transform = true;
}

void Itam_clan_wars_payer::SelectBTN_Off() {
    Log::Info("отменить");
    ClanMenu *menu = ClanUICS();
    if (menu && menu->clan_wars_off)
        menu->clan_wars_off->SetActive(false);
    b_transform = false;
}

void Itam_clan_wars_payer::InfoPlayerEnemyClan() {
    WindowsOverMenu *over = OverMenu();
    if (!over)
        return;
    if (over->player_info)
        over->player_info->SetActive(true);
    if (over->btn_back_player_info)
        over->btn_back_player_info->SetActive(false);
    if (over->btn_enemy_clan_wars)
        over->btn_enemy_clan_wars->SetActive(true);
}
