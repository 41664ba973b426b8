/*
 * Builds a backend service in the test process on a temporary store and logs one player in before
 * each test body runs. Helpers send requests through Call with a session ticket and unpack the
 * JSON replies into plain values. Set-up that must bypass the client's rules goes through server
 * functions registered in the constructor, which reach the store through their context. Time, ad
 * time and random draws come from fixture members that the service reads through callbacks or
 * shared objects, so a test changes them between calls.
 */
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "../BackendTestSupport.h"
#include "server/ads/AdService.h"
#include "support/FakeBattleLedger.h"

// The game's functions on a seeded store, beside a relay record and an ad service that the test drives, as
// a hostile or honest client meets them over the backend's API.
class FunctionFixture : public ::testing::Test {
protected:
    // Without the relay's record when withLedger is false: a backend started without a relay.
    explicit FunctionFixture(bool withLedger = true) : service(Options(withLedger)) {
        AddTestFunctions(service);
        service.AddFunction("TestGrantGun", [](ServerFunctionContext &context, const FunctionArgs &args) {
            ItemRecord item = context.GrantItem(
                args.Text("itemId", "PaperGun"),
                {{"equiped", "true"}, {"currentDurability", std::to_string(args.Int("durability"))}});
            return nlohmann::json{{"messageValue", "GOOD"}, {"instanceId", item.instanceId}};
        });
        // Store-side set-up no client can do: statistics and user data as a test needs them.
        service.AddFunction("TestSet", [](ServerFunctionContext &context, const FunctionArgs &args) {
            // A missing group falls back to an empty object, so a test may pass statistics, data
            // or both. Statistics must be numbers and user data must be text: "OpenCells" is given
            // as "8", since get<std::string>() throws on the number 8.
            nlohmann::json statistics = args.Record().value("statistics", nlohmann::json::object());
            nlohmann::json data = args.Record().value("data", nlohmann::json::object());
            for (const auto &[name, value] : statistics.items())
                context.SetStatistic(name, value.get<int>());
            for (const auto &[key, value] : data.items())
                context.SetUserData(key, value.get<std::string>());
            return nlohmann::json{{"messageValue", "GOOD"}};
        });
        ticket = Login("device-1");
        player = PlayerOf(ticket);
    }

    // Runs while the service member is being initialised, so it may use only members declared
    // above service.
    BackendServiceOptions Options(bool withLedger) {
        BackendServiceOptions options = SeededOptions(store, clock);
        if (withLedger)
            options.battleLedger = ledger;
        options.adService = ads;
        // Reads nextRandom at each draw, so a value set in the test body counts from the next draw
        // on.
        options.random = [this] { return nextRandom; };
        return options;
    }

    nlohmann::json Call(std::string_view op, const std::string &t, const nlohmann::json &body) {
        return CallService(service, op, t, body);
    }
    std::string Login(const std::string &device) {
        // The at() calls throw when the login is refused, so no test goes on with an empty ticket.
        nlohmann::json reply =
            Call("LoginWithDeviceId", "", nlohmann::json{{"deviceId", device}, {"createAccount", true}});
        return reply.at("data").at("sessionTicket").get<std::string>();
    }
    std::string PlayerOf(const std::string &t) { return service.PlayerOfTicket(t).value_or(""); }
    // An empty who stands for the fixture's own player; a request without a ticket has to go
    // through Call directly.
    nlohmann::json Function(const std::string &name, const nlohmann::json &arguments, const std::string &who = "") {
        return Call("ExecuteFunction", who.empty() ? ticket : who,
                    nlohmann::json{{"name", name}, {"arguments", arguments}});
    }
    static std::string Message(const nlohmann::json &reply) {
        return reply["data"]["result"].value("messageValue", std::string());
    }
    // 0 means that the reply carries no error.
    static int ErrorCode(const nlohmann::json &reply) {
        return reply.contains("error") ? reply["error"]["code"].get<int>() : 0;
    }
    std::string GrantGun(int durability, const std::string &itemId = "PaperGun", const std::string &who = "") {
        nlohmann::json reply = Function("TestGrantGun", {{"durability", durability}, {"itemId", itemId}}, who);
        return reply["data"]["result"]["instanceId"];
    }
    // A failed ASSERT_EQ leaves only this method, not the calling test, and the macro needs a void
    // return type.
    void Set(const nlohmann::json &what) { ASSERT_EQ(Message(Function("TestSet", what)), "GOOD"); }
    // Returns a fresh snapshot. Indexing it with an absent name gives 0, the same as a stored
    // zero.
    std::map<std::string, int> Stats(const std::string &who = "") {
        nlohmann::json reply = Call("GetStatistics", who.empty() ? ticket : who, {{"names", nlohmann::json::array()}});
        std::map<std::string, int> out;
        for (const nlohmann::json &s : reply["data"]["statistics"])
            out[s["name"]] = s["value"];
        return out;
    }
    std::string UserData(const std::string &key) {
        nlohmann::json reply = Call("GetUserData", ticket, {{"keys", nlohmann::json::array({key})}});
        const nlohmann::json &data = reply["data"]["data"];
        // An absent key and a stored empty text both come back as "".
        return data.contains(key) ? data[key]["value"].get<std::string>() : "";
    }
    std::map<std::string, int> Balances(const std::string &who = "") {
        nlohmann::json inventory = Call("GetUserInventory", who.empty() ? ticket : who, nlohmann::json::object());
        std::map<std::string, int> out;
        for (const nlohmann::json &b : inventory["data"]["virtualCurrency"])
            out[b["code"]] = b["amount"];
        return out;
    }
    nlohmann::json Items() { return Call("GetUserInventory", ticket, nlohmann::json::object())["data"]["items"]; }

    // A rewarded video of the placement as the client's ad network shows it: opened with the service, then
    // reported watched after `seconds` on the service's clock. Answers whether the service completed it.
    bool WatchVideo(const std::string &placement, double seconds = 3.0, const std::string &who = "") {
        nlohmann::json open = Call("OpenAdView", who.empty() ? ticket : who, {{"placement", placement}});
        // A refused open leaves the ad clock where it was.
        if (!open.contains("data"))
            return false;
        // The time must pass between opening and finishing, as the service measures the view on
        // this clock: from 100, the default 3.0 finishes at 103.
        adClock += seconds;
        nlohmann::json finish = Call("FinishAdView", who.empty() ? ticket : who,
                                     {{"viewId", open["data"]["viewId"]}, {"watched", true}});
        return finish["data"].value("completed", false);
    }

    TempStore store;
    TestClock clock;
    // Seconds for the ad service alone; moving clock does not move it, nor the reverse.
    double adClock = 100;
    // The roulette tests show the mapping: 0 to 5 give sectors 0 to 5, and 6 gives sector 0 again.
    uint64_t nextRandom = 0;
    std::shared_ptr<FakeBattleLedger> ledger = std::make_shared<FakeBattleLedger>();
    std::shared_ptr<AdService> ads = std::make_shared<AdService>(AdServiceOptions{[this] { return adClock; }});
    // Declared after the store, clocks, ledger and ads, so it is built from finished members and
    // destroyed before them.
    BackendService service;
    std::string ticket;
    std::string player;
};
