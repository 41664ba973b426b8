// Every statement the store runs finds its rows through an index, so that no request grows with the
// number of players.
#include <gtest/gtest.h>

#include <set>
#include <sqlite3.h>

#include "BackendTestSupport.h"

using nlohmann::json;

namespace {
// The steps of a statement's plan that read a table whole or sort it.
std::vector<std::string> FullReads(sqlite3 *db, const std::string &sql) {
    // Tables of the title's own configuration: a few rows that operators write, read whole on purpose.
    static const std::set<std::string> titleTables = {"title_data", "catalog_items"};
    std::vector<std::string> found;
    sqlite3_stmt *plan = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr) != SQLITE_OK) {
        found.push_back(std::string("cannot plan: ") + sqlite3_errmsg(db));
        return found;
    }
    while (sqlite3_step(plan) == SQLITE_ROW) {
        std::string detail = reinterpret_cast<const char *>(sqlite3_column_text(plan, 3));
        bool scan = detail.rfind("SCAN ", 0) == 0 && detail.find(" USING ") == std::string::npos &&
                    detail.find("VIRTUAL TABLE") == std::string::npos && // json_each over the bound list
                    detail != "SCAN CONSTANT ROW";
        std::string table = scan ? detail.substr(5, detail.find(' ', 5) - 5) : "";
        if ((scan && !titleTables.count(table)) || detail.find("TEMP B-TREE") != std::string::npos)
            found.push_back(detail);
    }
    sqlite3_finalize(plan);
    return found;
}
} // namespace

TEST(StoreQueryPlan, EveryStatementFindsItsRowsThroughAnIndex) {
    BareService s;
    // Every request the service answers, and every write the functions can make.
    std::string a = s.Login("a"), b = s.Login("b");
    std::string bId = s.PlayerId("b");
    s.Call("UpdateDisplayName", a, {{"displayName", "Alpha"}});
    s.Call("UpdateUserData", a, {{"data", {{"IconID", "3"}}}, {"permission", "Public"}});
    s.Call("UpdateStatistics", a, {{"statistics", {{{"name", "AmountDamage"}, {"value", 5}}}}});
    s.Call("UpdateStatistics", b, {{"statistics", {{{"name", "AmountDamage"}, {"value", 9}}}}});
    s.Function(a, "TestChange", {{"code", "GO"}, {"amount", 5}});
    s.Function(a, "TestBuy", {{"glue", 1}, {"gold", 1}});
    std::string instance = s.Function(a, "TestGrant", {{"itemId", "PaperGun"}, {"name", "x"}})["data"]["result"]["instanceId"];
    s.Function(a, "TestThrow", nullptr);
    for (const char *op : {"GetUserData", "GetStatistics", "GetUserInventory", "GetCatalogItems", "GetTitleData",
                           "GetTitleNews", "GetServerTime"})
        s.Call(op, a, json::object());
    s.Call("GetUserData", a, {{"keys", {"IconID"}}});
    s.Call("GetStatistics", a, {{"names", {"AmountDamage"}}});
    s.Call("GetTitleData", a, {{"keys", {"serverVersion"}}});
    s.Call("GetOtherUserData", a, {{"playerId", bId}});
    s.Call("GetPlayerCombinedInfo", a, {{"playerId", bId}});
    s.Call("GetLeaderboard", a, {{"statistic", "AmountDamage"}, {"start", 1}, {"count", 10}});
    s.Call("GetLeaderboardAroundPlayer", a, {{"statistic", "AmountDamage"}, {"count", 3}});
    s.service.SetBanned(bId, true);

    std::set<std::string> statements;
    s.service.Inspect([&](BackendStore &store) {
        // What the functions reach beside the requests above.
        int64_t seq = store.FindAccountByPlayer(bId)->seq;
        store.Item(seq, instance);
        store.RemoveItem(seq, instance);
        store.CatalogItem("PaperGun");
        store.DisplayNameTaken("Alpha", seq);
        for (const std::string &sql : store.Database().PreparedStatements())
            statements.insert(sql);
    });
    // The reads run on read-only connections of their own: the same reads on one here.
    BackendStore reader(s.store.Path(), SqliteDatabase::Access::ReadOnly);
    reader.FindAccount(1);
    reader.FindAccountByDevice("a");
    reader.FindAccountByPlayer(bId);
    reader.UserData(1, {}, false);
    reader.UserData(1, {"IconID"}, true);
    reader.Statistics(1, {});
    reader.Statistics(1, {"AmountDamage"});
    reader.Items(1);
    reader.Balances(1);
    reader.Catalog();
    reader.TitleData({});
    reader.TitleData({"serverVersion"});
    reader.News(10);
    reader.Accounts({1, 2});
    reader.StatisticValues("AmountDamage");
    reader.StatisticExists("AmountDamage");
    reader.BannedAccounts();
    for (const std::string &sql : reader.Database().PreparedStatements())
        statements.insert(sql);
    EXPECT_GT(statements.size(), 30u);

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(s.store.Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    for (const std::string &sql : statements)
        for (const std::string &step : FullReads(db, sql))
            ADD_FAILURE() << sql << "\n    plan: " << step;
    sqlite3_close(db);
}
