/*
 * Flips the sound from one button: volume, icon and flag change together, then the flag is saved.
 * Start sets only the icon, not the volume.
 */
#include "game/menus/SettingsMenu.h"

#include "audio/AudioListener.h"
#include "game/foundation/SaveManager.h"
#include "ui/Image.h"

void SettingsMenu::Start() {
    ShowPicture(SaveManager::globals.SOUND ? 0 : 1);
}

void SettingsMenu::PressedSound() {
    GlobalsVar &globals = SaveManager::globals;
    if (globals.SOUND) {
        AudioListener::volume = 0.0f;
        ShowPicture(1);
        globals.SOUND = false;
    } else {
        ShowPicture(0);
        AudioListener::volume = 1.0f;
        globals.SOUND = true;
    }
    SaveManager::Save();
}

// Without an icon or a picture for the index, the old picture stays.
void SettingsMenu::ShowPicture(size_t index) {
    if (m_icon_sound && index < m_icon_sound_sprite.size())
        m_icon_sound->sprite = m_icon_sound_sprite[index];
}
