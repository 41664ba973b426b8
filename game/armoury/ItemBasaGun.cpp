/*
 * Puts a catalogue tile into one state: each valid state shows exactly one of four groups, and
 * state 0 alone has a clickable icon in full colour.
 */
#include "game/armoury/ItemBasaGun.h"

#include "engine/GameObject.h"
#include "ui/Button.h"
#include "ui/Image.h"

void ItemBasaGun::ItemGunBasaControll(int state) {
    if (state < 0 || state > 3)
        return;
    if (iconCun) {
        if (Image *icon = iconCun->GetComponent<Image>())
            icon->color = state == 0 ? Color::white() : iconColotLock;
        if (Button *button = iconCun->GetComponent<Button>())
            button->interactable = state == 0;
    }
    // Parts not assigned to the tile are skipped.
    auto show = [](const Ref<GameObject> &part, bool on) {
        if (part)
            part->SetActive(on);
    };
    show(time_obj, state == 1);
    show(investigate_obj, state == 2);
    show(price, state == 0);
    show(lock_obj, state == 3);
}
