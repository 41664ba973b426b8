/*
 * Copies the balances of a server answer into the profile's currency slots. Each entry is checked
 * on its own, so a bad one does not hold back the others, and the counters are redrawn once, after
 * all the slots are set.
 */
#include "AnsweredChanges.h"

#include <array>
#include <limits>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"

namespace {
// In the order of the profile's currency slots.
constexpr std::array<std::string_view, StaticVariables::CurrencyCount> Codes = {"B1", "B2", "B3", "B4", "B5",
                                                                                "B6", "GL", "GO", "PA"};
} // namespace

bool AnsweredChanges::Apply(const nlohmann::json &result) {
    if (!result.is_object())
        return false;
    auto found = result.find("Currencies");
    if (found == result.end())
        return false;
    if (!found->is_object()) {
        Log::Error("Server answer: \"Currencies\" is not an object");
        return false;
    }
    bool applied = false;
    for (auto it = found->begin(); it != found->end(); ++it) {
        size_t slot = 0;
        // The position of the code is its slot: "GL" stops at 6, while an unknown code runs on to
        // Codes.size() and is refused below.
        while (slot < Codes.size() && Codes[slot] != it.key())
            ++slot;
        // Compared as long long before narrowing, so 3000000000 is refused instead of wrapping to
        // a negative int.
        if (slot == Codes.size() || !it->is_number_integer() || it->get<long long>() < 0 ||
            it->get<long long>() > std::numeric_limits<int>::max()) {
            Log::Error("Server answer: bad balance for \"" + it.key().substr(0, 16) + "\"");
            continue;
        }
        StaticVariables::currency_virtual[slot] = it->get<int>();
        applied = true;
    }
    if (applied)
        if (AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>())
            hub->RedrawCounters();
    return applied;
}
