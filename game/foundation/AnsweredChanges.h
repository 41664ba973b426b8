#pragma once
#include <nlohmann/json.hpp>

// The backend answers every server-side call that changed a balance with the balances after the call
// ("Currencies": {code: amount}). The profile takes them from there, never from the amounts a screen quoted
// or asked for, so a refused or reduced credit shows as what the server did; the menu's counters redraw.
class AnsweredChanges {
public:
    // Sets the profile's currency slots that the answer names and redraws the counters of the loaded menu.
    // True when the answer named any; a malformed member is logged and skipped.
    static bool Apply(const nlohmann::json &result);
};
