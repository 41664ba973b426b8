/*
 * Writes the current glue balance into each label that is set; empty references are skipped.
 */
#include "game/armoury/CurrencyGlue.h"

#include <string>

#include "game/foundation/StaticVariables.h"
#include "ui/Text.h"

void CurrencyGlue::LoadText() {
    for (const Ref<Text> &label : arrayGlueTextNow)
        if (label)
            label->text = std::to_string(StaticVariables::currency_virtual[StaticVariables::GL]);
}
