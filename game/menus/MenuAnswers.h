#pragma once
#include <string>

struct FunctionResult;

// How the menus read a server function's answer: its outcome, and the balances the server holds after it.
class MenuAnswers {
public:
    // "messageValue" as text; empty when the answer has none (which no screen takes for "GOOD").
    static std::string Status(const FunctionResult &answer);
    // The profile's balances become the server's: from the answer's "Currencies" when it names them, else read
    // back from the inventory. The menu's counters redraw either way.
    static void ApplyBalances(const FunctionResult &answer);
    // What the player reads for a refusal: the menus' own words for the codes they know, else a general line
    // with the code, so an unknown code says something too.
    static std::string RefusalText(const std::string &code);
    // Reads every balance back from the server into the profile and redraws the counters.
    static void ReloadBalances();
};
