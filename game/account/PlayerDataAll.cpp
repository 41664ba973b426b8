/*
 * Writes the player's name into the menu's texts and input field, then looks for an equipped gun
 * at zero durability and, when it finds one, plays a sound and shows the warning icon.
 */
#include "game/account/PlayerDataAll.h"

#include "engine/Engine.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/foundation/StaticVariables.h"
#include "ui/InputField.h"
#include "ui/Text.h"

void PlayerDataAll::LoadText() {
    for (const Ref<Text> &text : player_name)
        if (text)
            text->text = StaticVariables::PlayerName;
    if (createNamePlayer)
        createNamePlayer->SetTextWithoutNotify(StaticVariables::PlayerName);
    DurabilityWarning();
}

void PlayerDataAll::DurabilityWarning() {
    // CheckAllBool must run first: it stores the broken slot in ctnUsedGun, which the right-hand
    // side reads. With no broken slot that side is skipped.
    bool broken = !CheckAllBool() && StaticVariables::UsedGun[static_cast<size_t>(ctnUsedGun)] == "true";
    if (broken)
        if (SoundManagerUI *sounds = FindObjectOfType<SoundManagerUI>())
            sounds->PlayAudioEvent("2,0");
    if (warningIcon)
        warningIcon->SetActive(broken);
}

bool PlayerDataAll::CheckAllBool() {
    m_check.fill(true);
    for (size_t i = 0; i < StaticVariables::currentDurability.size(); ++i) {
        if (StaticVariables::UsedGun[i] == "true" && StaticVariables::currentDurability[i] == 0) {
            m_check[i] = false;
            ctnUsedGun = static_cast<int>(i);
            break;
        }
    }
    for (bool fine : m_check)
        if (!fine)
            return false;
    return true;
}
