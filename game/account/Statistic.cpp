/*
 * Copies the shared player values into the menu's texts and opens mode buttons by level. Both
 * methods read StaticVariables at the moment of the call, so they have to be called again after
 * those values change.
 */
#include "game/account/Statistic.h"

#include <string>

#include "engine/GameObject.h"
#include "game/foundation/StaticVariables.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {
void Write(const std::vector<Ref<Text>> &texts, int value) {
    // One value may be shown in several places; unset references in the list are skipped.
    for (const Ref<Text> &text : texts)
        if (text)
            text->text = std::to_string(value);
}

void Unlock(const Ref<Button> &button, const Ref<GameObject> &lock) {
    if (button)
        button->interactable = true;
    if (lock)
        lock->SetActive(false);
}
} // namespace

void Statistic::LoadText() {
    Write(amount_damage, StaticVariables::AmountDamage);
    Write(levels, StaticVariables::Level);
    Write(wins, StaticVariables::Wins);
    Write(losses, StaticVariables::Losses);
    Write(gunsMade, StaticVariables::GunsMade);
    Write(gunsSold, StaticVariables::GunsSold);
    Write(upgradeProcess, StaticVariables::UpgradeProgress);
}

void Statistic::LoadModeGame() {
    // The two tests are independent, so level 3 opens only the first button, while level 4 or more
    // opens both in a single call.
    if (StaticVariables::Level >= 2)
        Unlock(teamBtn, iconLock[0]);
    if (StaticVariables::Level >= 4)
        Unlock(dmBtn, iconLock[1]);
}
