#pragma once
#include <vector>

#include "engine/Ref.h"
#include "ui/Sprite.h"

class GameObject;
class Image;

// The looks of one node of the gun upgrade tree; a record inside each node.
struct VisualStates {
    Ref<Image> bg_img;
    Ref<Image> icon_gun;
    SpritePtr iconActive;
    SpritePtr iconDeactive;
    std::vector<SpritePtr> bg; // entries 0, 1 and 2 are used
    Ref<GameObject> parametr_obj;
    Ref<GameObject> title_text_obj;
    Ref<GameObject> lock_obj;
    Ref<GameObject> upgrade_obj;
    Ref<GameObject> time_obj;

    // Looks 0 locked, 1 can be upgraded, 2 running, 3 done, 4 plain. Any other index, or a look
    // whose background is missing from bg (logged), leaves the node as it is.
    void StateItemUI(int index);
    void OptionsItemUI(bool state_par, bool titleNameGun, bool state_lock, bool state_up, bool state_time,
                       SpritePtr sprite_bg, SpritePtr iconGunSprite);
};
