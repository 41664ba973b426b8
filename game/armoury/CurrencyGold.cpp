/*
 * Writes the current gold balance into each label that is set; empty references are skipped.
 */
#include "game/armoury/CurrencyGold.h"

#include <string>

#include "game/foundation/StaticVariables.h"
#include "ui/Text.h"

void CurrencyGold::LoadText() {
    for (const Ref<Text> &label : arrayGoldTextNow)
        if (label)
            label->text = std::to_string(StaticVariables::currency_virtual[StaticVariables::GO]);
}
