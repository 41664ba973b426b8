#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class AttributesOfChanges;
class GameObject;
class Image;
class Toggle;

// One entry of the profile screen's avatar list. The menu hub gives it its required level and locks it
// while the player's level is below that.
class avaterItem : public Component {
public:
    Ref<GameObject> lockObj;
    Ref<Toggle> myToggle;
    int index = 0;
    Ref<Image> arrayImg;

    // Every entry runs the hub's lock pass when it starts, so a newly built list is gated at once.
    void Start() override;
    AttributesOfChanges *AttributesOfChangesCS();

private:
    Ref<AttributesOfChanges> m_AttributesOfChangesCS;
};
