/*
 * Finds the clan menu on first use and keeps it, so a press only has to open that menu's
 * confirmation panel.
 */
#include "game/menus/social/ClanItem.h"

#include "engine/Engine.h"
#include "game/menus/social/ClanMenu.h"

ClanMenu *ClanItem::ClanUICS() {
    if (!m_ClanMenu)
        m_ClanMenu = FindObjectOfType<ClanMenu>();
    return m_ClanMenu.get();
}

void ClanItem::Select_JoinBtn() {
    if (ClanMenu *menu = ClanUICS(); menu && menu->verification_join_clan)
        menu->verification_join_clan->SetActive(true);
}
