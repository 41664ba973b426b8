/*
 * Writes drawing balances from the profile's currency table into lists of labels, skipping empty
 * references. The table is read at the moment of the call, so the labels stay as they are until
 * the next one.
 */
#include "game/armoury/CurrencyDrawing.h"

#include <string>

#include "game/foundation/StaticVariables.h"
#include "ui/Text.h"

namespace {
void Write(const std::vector<Ref<Text>> &labels, long long value) {
    for (const Ref<Text> &label : labels)
        if (label)
            label->text = std::to_string(value);
}
} // namespace

void CurrencyDrawing::LoadText() {
    const std::vector<Ref<Text>> *lists[] = {&B1_arrayDrawingTextNow, &B2_arrayDrawingTextNow, &B3_arrayDrawingTextNow,
                                             &B4_arrayDrawingTextNow, &B5_arrayDrawingTextNow, &B6_arrayDrawingTextNow};
    // List k shows currency slot k, so the order of the lists must match the table.
    for (size_t k = 0; k < std::size(lists); ++k)
        Write(*lists[k], StaticVariables::currency_virtual[k]);
}

void CurrencyDrawing::Amount_of_drawings() {
    long long total = 0;
    // Relies on B1 to B6 being consecutive slots.
    for (int k = StaticVariables::B1; k <= StaticVariables::B6; ++k)
        total += StaticVariables::currency_virtual[static_cast<size_t>(k)];
    Write(AmountDrawingText, total);
}
