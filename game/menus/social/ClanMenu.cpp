/*
 * Moves between the clan screen's panels by switching objects on and off. The current place is not
 * stored: BackFind_a_Clan reads it from which panel is active.
 */
#include "game/menus/social/ClanMenu.h"

#include "engine/Engine.h"
#include "game/menus/GeneralMenu.h"

namespace {
void Show(const Ref<GameObject> &target, bool shown) {
    if (GameObject *go = target.get())
        go->SetActive(shown);
}

bool Shown(const Ref<GameObject> &target) {
    return target && target->activeSelf();
}
} // namespace

GeneralMenu *ClanMenu::GeneralUICS() {
    if (!m_GeneralUICS)
        m_GeneralUICS = FindObjectOfType<GeneralMenu>();
    return m_GeneralUICS.get();
}

// The panel and generalInfo are always set to opposite states, which is what lets the back button
// tell them apart.
void ClanMenu::JoinClanState(bool state) {
    Show(JoinClan, state);
    Show(generalInfo, !state);
}

void ClanMenu::CreateClanState(bool state) {
    Show(CreateClan, state);
    Show(generalInfo, !state);
}

void ClanMenu::Back_Verification_JoinClan() {
    Show(verification_join_clan, false);
}

// From generalInfo it leaves the clan screen; from either other panel it returns to generalInfo.
void ClanMenu::BackFind_a_Clan() {
    if (Shown(generalInfo)) {
        if (GeneralMenu *menu = GeneralUICS())
            menu->StateClandUI(false);
    } else if (Shown(CreateClan)) {
        CreateClanState(false);
    } else if (Shown(JoinClan)) {
        JoinClanState(false);
    }
}

// An index outside 0 to 2 hides all three sections.
void ClanMenu::SwitchSection(int index) {
    const Ref<GameObject> *sections[] = {&chatUI, &mein_clanUI, &clan_warsUI};
    for (int i = 0; i < 3; ++i)
        Show(*sections[i], i == index);
}
