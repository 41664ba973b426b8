#pragma once
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;
class Text;

// One tile of the base-gun catalogue: researched, running, researchable or locked by level.
class ItemBasaGun : public Component {
public:
    Ref<GameObject> time_obj;        // the countdown group
    Ref<GameObject> investigate_obj; // the research marker group
    Ref<GameObject> lock_obj;        // the level lock mark
    Ref<GameObject> spiner;
    Ref<GameObject> price;
    Ref<Text> time_text;
    Ref<GameObject> iconCun; // carries the icon's image and button
    Ref<Text> lvlTExt;
    Color iconColotLock{1, 1, 1, 0.5f};

    // 0 researched, 1 research running, 2 researchable, 3 locked by level; any other value changes nothing.
    void ItemGunBasaControll(int state);
};
