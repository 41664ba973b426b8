/*
 * Writes the current paper balance into each label that is set; empty references are skipped.
 */
#include "game/armoury/CurrencyPaper.h"

#include <string>

#include "game/foundation/StaticVariables.h"
#include "ui/Text.h"

void CurrencyPaper::LoadText() {
    for (const Ref<Text> &label : arrayPaperTextNow)
        if (label)
            label->text = std::to_string(StaticVariables::currency_virtual[StaticVariables::PA]);
}
