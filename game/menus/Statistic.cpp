/*
 * Copies the player's counters into the menu's texts and opens the mode buttons that the level has
 * reached. Values are read only during the call, so both methods must run again after a change.
 */
#include "Statistic.h"

#include "engine/GameObject.h"
#include "game/foundation/StaticVariables.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace {
void Write(const std::vector<Ref<Text>> &texts, int value) {
    for (const Ref<Text> &text : texts)
        if (text)
            text->text = std::to_string(value);
}

// A missing lock icon does not keep the button from opening.
void Unlock(const Ref<Button> &button, const std::vector<Ref<GameObject>> &locks, size_t lock) {
    if (button)
        button->interactable = true;
    if (lock < locks.size() && locks[lock])
        locks[lock]->SetActive(false);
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

// At level 3 the first test passes (3 >= 2) and the second fails (3 < 4), so dmBtn stays as it
// was.
void Statistic::LoadModeGame() {
    if (StaticVariables::Level >= TeamLevel)
        Unlock(teamBtn, iconLock, 0);
    if (StaticVariables::Level >= DmLevel)
        Unlock(dmBtn, iconLock, 1);
}
