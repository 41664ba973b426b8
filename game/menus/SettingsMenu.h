#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "ui/Sprite.h"

class Image;

// The menu's sound switch: mutes or unmutes the listener and keeps the choice in the local flags record.
class SettingsMenu : public Component {
public:
    Ref<Image> m_icon_sound;
    // Entry 0 shows the sound on, entry 1 off.
    std::vector<SpritePtr> m_icon_sound_sprite;

    void Start() override;
    void PressedSound();

private:
    void ShowPicture(size_t index);
};
