/*
 * Feeds server answers to the code that copies answered currency balances into the player's
 * profile, and checks the profile and the menu's counters afterwards. A readable answer overwrites
 * the balances it names and redraws the labels; an unreadable one returns false and leaves the
 * profile as it was.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/Log.h"
#include "game/foundation/AnsweredChanges.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "ui/Text.h"

namespace {
struct AnsweredChangesInMenu : MenuFixture {
    static std::string First(const std::vector<Ref<Text>> &labels) {
        return labels.empty() || !labels[0] ? std::string("<none>") : labels[0]->text;
    }
    AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>();
};

TEST_F(AnsweredChangesInMenu, TheAnsweredBalancesReplaceTheProfilesAndRedrawTheCounters) {
    ASSERT_NE(hub, nullptr);
    StaticVariables::currency_virtual[StaticVariables::GO] = 7;
    EXPECT_TRUE(AnsweredChanges::Apply({{"messageValue", "GOOD"}, {"Currencies", {{"PA", 40}, {"GL", 3}}}}));
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::PA], 40);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GL], 3);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GO], 7) << "a code not answered is left alone";
    EXPECT_EQ(First(hub->paper_section.arrayPaperTextNow), "40");
    EXPECT_EQ(First(hub->glue_section.arrayGlueTextNow), "3");
}

TEST_F(AnsweredChangesInMenu, AnAnswerWithoutBalancesOrWithBadOnesChangesNothingItCannotRead) {
    StaticVariables::currency_virtual[StaticVariables::PA] = 5;
    EXPECT_FALSE(AnsweredChanges::Apply({{"messageValue", "MONEY_PROBLEM"}}));
    LogCapture log;
    // Each answer breaks one rule: balances that are not an object, an amount given as text, a
    // negative amount, one too large for an int, and an unknown code.
    const nlohmann::json bad[] = {
        {{"Currencies", "PA=9"}},         {{"Currencies", {{"PA", "9"}}}}, {{"Currencies", {{"PA", -1}}}},
        {{"Currencies", {{"PA", 1e12}}}}, {{"Currencies", {{"XX", 9}}}},
    };
    for (const nlohmann::json &answer : bad) {
        EXPECT_FALSE(AnsweredChanges::Apply(answer)) << answer.dump();
        EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::PA], 5) << answer.dump();
    }
    // One error for each of the five bad answers.
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
}
} // namespace
