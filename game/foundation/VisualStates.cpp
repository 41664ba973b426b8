/*
 * Turns a look index of an upgrade node into switched objects and sprites: StateItemUI picks a row
 * from a fixed table, and OptionsItemUI applies it to whichever of the node's references are set.
 */
#include "game/foundation/VisualStates.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "ui/Image.h"

namespace {
// The background is an index into the node's own bg list, so one table serves nodes with different
// pictures.
struct Look {
    bool title, lock, upgrade, time;
    int background;
    bool activeIcon;
};
constexpr Look Looks[] = {
    {true, true, false, false, 0, false},  // locked
    {true, false, true, false, 0, false},  // can be upgraded
    {false, false, false, true, 1, false}, // running
    {true, false, false, false, 2, true},  // done
    {true, false, false, false, 0, false}, // plain
};

void Show(const Ref<GameObject> &obj, bool on) {
    if (GameObject *go = obj.get())
        go->SetActive(on);
}
} // namespace

void VisualStates::StateItemUI(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(Looks)))
        return;
    const Look &look = Looks[index];
    // Checked before anything is changed: a node with a single background still takes looks 0, 1
    // and 4, while 2 and 3 are refused whole.
    if (look.background >= static_cast<int>(bg.size())) {
        Log::Error("Upgrade node look " + std::to_string(index) + " needs background " +
                   std::to_string(look.background) + "; the node has " + std::to_string(bg.size()));
        return;
    }
    // The leading false means that every look hides parametr_obj.
    OptionsItemUI(false, look.title, look.lock, look.upgrade, look.time, bg[look.background],
                  look.activeIcon ? iconActive : iconDeactive);
}

void VisualStates::OptionsItemUI(bool state_par, bool titleNameGun, bool state_lock, bool state_up, bool state_time,
                                 SpritePtr sprite_bg, SpritePtr iconGunSprite) {
    Show(parametr_obj, state_par);
    Show(title_text_obj, titleNameGun);
    Show(lock_obj, state_lock);
    Show(upgrade_obj, state_up);
    Show(time_obj, state_time);
    if (Image *image = bg_img.get())
        image->sprite = std::move(sprite_bg);
    if (Image *image = icon_gun.get())
        image->sprite = std::move(iconGunSprite);
}
