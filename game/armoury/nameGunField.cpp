/*
 * Draws one index from the length of nameGunDefault and uses it in either language's list, so both
 * lists must stay equally long.
 */
#include "game/armoury/nameGunField.h"

#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "ui/InputField.h"

void nameGunField::OnEnable() {
    size_t i = static_cast<size_t>(Random::Range(0, static_cast<int>(nameGunDefault.size())));
    bool russian = PlayerPrefs::GetString("settings_Language", "NONE") == "RU";
    if (myInputField)
        myInputField->SetText(russian ? nameGunRU[i] : nameGunDefault[i]);
}
