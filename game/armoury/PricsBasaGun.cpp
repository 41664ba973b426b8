/*
 * Copies base gun prices into their labels by index, stopping at the shorter of the paper labels
 * and paper prices; unset labels are skipped.
 */
#include "game/armoury/PricsBasaGun.h"

#include <string>

#include "game/foundation/StaticVariables.h"
#include "ui/Text.h"

void PricsBasaGun::LoadText() {
    for (size_t i = 0; i < pricePA.size() && i < StaticVariables::Price_BasaGun_PA.size(); ++i) {
        if (pricePA[i])
            pricePA[i]->text = std::to_string(StaticVariables::Price_BasaGun_PA[i]);
        if (i < priceGL.size() && priceGL[i])
            priceGL[i]->text = std::to_string(StaticVariables::Price_BasaGun_GL[i]);
    }
}
