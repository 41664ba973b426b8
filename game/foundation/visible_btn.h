#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "ui/Sprite.h"

class Image;

// The toggle of one visibility flag of the player's card. Nothing is sent: the profile screen
// stores the flags when the player saves the profile.
class visible_btn : public Component {
public:
    int indexVisibility = 0;
    Ref<Image> visible_image;
    SpritePtr visible_on;
    SpritePtr visible__off;
    bool state = true;

    void Start() override;
    void StateVisibleElement();

private:
    bool IndexInRange() const;
    void Show(bool shown);
};
