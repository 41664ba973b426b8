/*
 * Calls the editor's server functions directly, with arguments the editor itself might not send,
 * and checks that the server decides by its own data. Each test prepares the account through
 * helper functions registered on the service, calls a purchase or equip function, then compares
 * the outcome text with the balances and ownership lists stored on the server. Refusals come back
 * as a messageValue, while malformed requests arrive through the error callback, so the two are
 * read by different helpers.
 */
#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "MenuFixture.h"
#include "backend/Backend.h"
#include "engine/Engine.h"

namespace {
// The editor's server functions called as a client could call them, whatever the editor would send.
struct EditorFunctions : MenuFixture {
    EditorFunctions() {
        AddTestFunctions(*game.service);
        // Writes user data straight to the account, past the checks of the purchase functions. The
        // level changes only when the argument is present, so a test can replace a list and keep
        // its level.
        game.service->AddFunction("TestSetData", [](ServerFunctionContext &context, const FunctionArgs &args) {
            context.SetUserData(args.Text("key"), args.Text("value"));
            if (args.Has("level"))
                context.SetStatistic("Level", args.Int("level"));
            return nlohmann::json{{"messageValue", "GOOD"}};
        });
    }
    // An answer without a messageValue gives an empty text, which matches none of the expected
    // outcomes.
    std::string Outcome(const std::string &function, const nlohmann::json &args) {
        return Call(function, args).result.value("messageValue", "");
    }
    std::string Data(const std::string &key) { return ServerUserData(key).value_or(""); }
    // Sets absolute balances, although TestChange takes a difference: going from 10000 paper to
    // 799 sends -9201. A currency missing from the map counts as 0.
    void Fund(int paper, int glue, int gold) {
        std::map<std::string, int> now = ServerBalances();
        Call("TestChange", {{"code", "PA"}, {"amount", paper - now["PA"]}});
        Call("TestChange", {{"code", "GL"}, {"amount", glue - now["GL"]}});
        Call("TestChange", {{"code", "GO"}, {"amount", gold - now["GO"]}});
    }
    // TestSetData always writes a key, so the level travels with a scratch key that no test here
    // reads.
    void SetLevel(int level) { Call("TestSetData", {{"key", "scratch"}, {"value", ""}, {"level", level}}); }
    // The error code of a call that must fail, 0 when it answered.
    int ErrorOf(const std::string &function, const nlohmann::json &args) {
        int code = 0;
        bool done = false;
        Backend::Client().ExecuteFunction(
            function, args, [&](const FunctionResult &) { done = true; },
            [&](const BackendError &e) {
                code = e.code;
                done = true;
            });
        // Either callback ends the wait. If neither comes within 5 seconds the test fails here,
        // and the 0 returned does not mean success.
        EXPECT_TRUE(Engine::RunUntil([&] { return done; }, 5.0f));
        return code;
    }
};

TEST_F(EditorFunctions, ThePurchaseChargesTheTitleDataPriceAndSetsOnlyTheBoughtItem) {
    SetLevel(3);
    Fund(2000, 200, 0);
    // Prices of 0 and a list owning everything: only the id counts.
    EXPECT_EQ(Outcome("UnlockPen", {{"GluePrice", "0"},
                                    {"PaperPrice", "0"},
                                    {"GoldPrice", "0"},
                                    {"availableItems", "1,1,1,1,1,1,1,1,1"},
                                    {"currentItem", "3"}}),
              "GOOD");
    // Item 3 is the fourth place in the list, counting from 0. Pen 0 was owned already, and the
    // list sent by the client left no trace.
    EXPECT_EQ(Data("availablePens"), "1,0,0,1,0,0,0,0,0");
    std::map<std::string, int> balances = ServerBalances();
    // The pen cost 1000 paper and 100 glue: 2000 - 1000 = 1000 and 200 - 100 = 100.
    EXPECT_EQ(balances["PA"], 1000);
    EXPECT_EQ(balances["GL"], 100);
    EXPECT_EQ(balances["GO"], 0);

    // A number works as well as a numeric text; what is owned is not sold again.
    EXPECT_EQ(Outcome("UnlockPen", {{"currentItem", 3}}), "ALREADY_OWNED");
    EXPECT_EQ(ServerBalances()["PA"], 1000);
}

TEST_F(EditorFunctions, RefusalsChangeNothing) {
    struct Case {
        const char *name;
        int level, paper, glue, gold;
        const char *function;
        int item;
        const char *outcome;
    };
    // Pen 4 is refused for its level at 4 but for money at 5, so its level requirement is met at
    // 5. Tank 1 shows the same step between levels 1 and 2.
    const Case cases[] = {
        {"below the level", 4, 10000, 1000, 1000, "UnlockPen", 4, "LEVEL_PROBLEM"},
        {"short of gold", 5, 10000, 1000, 49, "UnlockPen", 4, "MONEY_PROBLEM"},
        {"short of glue", 9, 10000, 399, 0, "UnlockPen", 6, "MONEY_PROBLEM"},
        {"tank below the level", 1, 10000, 1000, 0, "UnlockTank", 1, "LEVEL_PROBLEM"},
        {"tank short of paper", 2, 799, 1000, 0, "UnlockTank", 1, "MONEY_PROBLEM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Level and balances are set outright for each row, so the rows do not depend on their
        // order.
        SetLevel(c.level);
        Fund(c.paper, c.glue, c.gold);
        EXPECT_EQ(Outcome(c.function, {{"currentItem", std::to_string(c.item)}}), c.outcome);
        std::map<std::string, int> balances = ServerBalances();
        EXPECT_EQ(balances["PA"], c.paper);
        EXPECT_EQ(balances["GL"], c.glue);
        EXPECT_EQ(balances["GO"], c.gold);
        // Only item 0, which a new account owns, stays marked in both lists.
        EXPECT_EQ(Data("availablePens"), "1,0,0,0,0,0,0,0,0");
        EXPECT_EQ(Data("availableTanks"), "1,0,0,0,0,0,0,0,0");
    }
}

TEST_F(EditorFunctions, AnItemThatDoesNotExistIsABadRequest) {
    // The lists have nine places, 0 to 8, so -1 and 9 lie just outside either end.
    for (int item : {-1, 9, 1000})
        EXPECT_NE(ErrorOf("UnlockTank", {{"currentItem", item}}), 0) << item;
    EXPECT_NE(ErrorOf("UnlockPen", {{"currentItem", "two"}}), 0);
    EXPECT_EQ(Data("availableTanks"), "1,0,0,0,0,0,0,0,0");
}

TEST_F(EditorFunctions, AShortOrDamagedOwnershipListIsReadAsNotOwned) {
    // Place 1 is unreadable and places 2 to 8 are missing; both kinds count as not owned.
    Call("TestSetData", {{"key", "availablePens"}, {"value", "1,x"}, {"level", 2}});
    Fund(500, 50, 0);
    EXPECT_EQ(Outcome("EquipePen", {{"currentItem", "1"}}), "NOT_OWNER");
    EXPECT_EQ(Outcome("UnlockPen", {{"currentItem", "2"}}), "GOOD");
    // The purchase writes the list back in full: the damaged place becomes 0, pen 2 becomes 1 and
    // the missing places are filled with 0.
    EXPECT_EQ(Data("availablePens"), "1,0,1,0,0,0,0,0,0");
}

TEST_F(EditorFunctions, OnlyAnOwnedItemIsEquipped) {
    EXPECT_EQ(Outcome("EquipePen", {{"currentItem", "5"}}), "NOT_OWNER");
    EXPECT_EQ(Outcome("EquipeTank", {{"currentItem", 8}}), "NOT_OWNER");
    EXPECT_EQ(Data("currentPen"), "0");
    EXPECT_EQ(Data("currentTank"), "0");

    // Ownership of tank 8, the last place, is written directly, so equipping is tested without a
    // purchase.
    Call("TestSetData", {{"key", "availableTanks"}, {"value", "1,0,0,0,0,0,0,0,1"}});
    EXPECT_EQ(Outcome("EquipeTank", {{"currentItem", 8}}), "GOOD");
    EXPECT_EQ(Data("currentTank"), "8");
    // Pens and tanks keep separate selections, so equipping a tank leaves the pen as it was.
    EXPECT_EQ(Data("currentPen"), "0");
}
} // namespace
