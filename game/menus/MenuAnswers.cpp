/*
 * Reads server answers for the menus: the outcome code, the new balances and the words for a
 * refusal. Balances come straight from the answer when AnsweredChanges can apply it; otherwise a
 * second request fetches the inventory, and its callback fills the profile and redraws the
 * counters.
 */
#include "game/menus/MenuAnswers.h"

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/foundation/AnsweredChanges.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"

namespace {
// The position of a code is its slot in currency_virtual, so reordering this list would store
// amounts under the wrong currency.
constexpr const char *Codes[StaticVariables::CurrencyCount] = {"B1", "B2", "B3", "B4", "B5", "B6", "GL", "GO", "PA"};
} // namespace

std::string MenuAnswers::Status(const FunctionResult &answer) {
    // The object check is repeated below because a found value may be read only after it is known
    // to exist and to be text.
    auto found = answer.result.is_object() ? answer.result.find("messageValue") : answer.result.end();
    if (!answer.result.is_object() || found == answer.result.end() || !found->is_string())
        return {};
    return found->get<std::string>();
}

void MenuAnswers::ApplyBalances(const FunctionResult &answer) {
    if (!AnsweredChanges::Apply(answer.result))
        ReloadBalances();
}

void MenuAnswers::ReloadBalances() {
    Backend::Client().GetUserInventory(
        [](const InventoryResult &inventory) {
            // Unknown codes and negative amounts are ignored, and a slot the server does not name
            // keeps its old amount. "GO" with 50 sets slot 7 to 50.
            for (const CurrencyBalance &balance : inventory.virtualCurrency)
                for (int slot = 0; slot < StaticVariables::CurrencyCount; ++slot)
                    if (balance.code == Codes[slot] && balance.amount >= 0)
                        StaticVariables::currency_virtual[static_cast<size_t>(slot)] = balance.amount;
            if (AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>())
                hub->RedrawCounters();
        },
        [](const BackendError &error) { Log::Error("The balances could not be read back: " + error.message); });
}

std::string MenuAnswers::RefusalText(const std::string &code) {
    // A code is the server's text: only a short one of capitals and underscores names a key or is shown.
    bool plain = !code.empty() && code.size() <= 32 &&
                 code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == std::string::npos;
    const LocalizationManager *texts = LocalizationManager::instance;
    // The key is looked up first so that a code without its own words falls through to the general
    // line.
    if (texts && plain && texts->localizedText.count("refusal_" + code))
        return texts->GetLocalizedValue("refusal_" + code);
    std::string general = texts ? texts->GetLocalizedValue("refusal_other") : std::string("Refused");
    return plain ? general + " (" + code + ")" : general;
}
