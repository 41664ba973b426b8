/*
 * Writes the flags record as JSON text and reads it back. Reading checks the whole text first and
 * then hands each member to Take, which changes a field only for a present value of the right
 * type, so text that lacks some members still loads.
 */
#include "game/foundation/GlobalsVar.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace {
template <class T> void Take(const nlohmann::json &doc, const char *name, T &field) {
    auto it = doc.find(name);
    if (it == doc.end())
        return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean())
            field = it->get<bool>();
        else
            Log::Warning(std::string("Local flags: member ") + name + " is not a boolean, kept its value");
    } else {
        // The range is tested as long long before the narrowing read: a stored 3000000000 gives a
        // warning and leaves the field alone instead of wrapping to another int.
        if (it->is_number_integer() && it->get<long long>() >= INT32_MIN && it->get<long long>() <= INT32_MAX)
            field = it->get<int>();
        else
            Log::Warning(std::string("Local flags: member ") + name + " is not a 32-bit integer, kept its value");
    }
}
} // namespace

std::string GlobalsVar::ToJson() const {
    nlohmann::ordered_json doc;
    doc["START_GAME_BATTLE"] = START_GAME_BATTLE;
    doc["TUTORIAL_STEP_0"] = TUTORIAL_STEP_0;
    doc["TUTORIAL_STEP_0_1"] = TUTORIAL_STEP_0_1;
    doc["TUTORIAL_STEP_1"] = TUTORIAL_STEP_1;
    doc["SOUND"] = SOUND;
    doc["RATE_AS"] = RATE_AS;
    doc["ctnRATE_AS"] = ctnRATE_AS;
    return doc.dump();
}

bool GlobalsVar::OverwriteFromJson(const std::string &text) {
    // The last argument turns exceptions off, so broken text comes back as a discarded value and
    // is refused before a field is touched.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return false;
    Take(doc, "START_GAME_BATTLE", START_GAME_BATTLE);
    Take(doc, "TUTORIAL_STEP_0", TUTORIAL_STEP_0);
    Take(doc, "TUTORIAL_STEP_0_1", TUTORIAL_STEP_0_1);
    Take(doc, "TUTORIAL_STEP_1", TUTORIAL_STEP_1);
    Take(doc, "SOUND", SOUND);
    Take(doc, "RATE_AS", RATE_AS);
    Take(doc, "ctnRATE_AS", ctnRATE_AS);
    return true;
}
