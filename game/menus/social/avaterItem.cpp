/*
 * Finds the menu hub on first use and, at start, sets its onceFind flag before calling its lock
 * pass; without a hub it does nothing.
 */
#include "game/menus/social/avaterItem.h"

#include "engine/Engine.h"
#include "game/menus/AttributesOfChanges.h"

AttributesOfChanges *avaterItem::AttributesOfChangesCS() {
    if (!m_AttributesOfChangesCS)
        m_AttributesOfChangesCS = FindObjectOfType<AttributesOfChanges>();
    return m_AttributesOfChangesCS.get();
}

void avaterItem::Start() {
    AttributesOfChanges *hub = AttributesOfChangesCS();
    if (!hub)
        return;
    hub->onceFind = true;
    hub->LockAvaController();
}
