#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

#include "engine/MainThreadQueue.h"
#include "server/backend/BackendService.h"

// A store file of its own, removed with its WAL files afterwards.
class TempStore {
public:
    TempStore() {
        static std::atomic<int> counter{0};
        path = (std::filesystem::temp_directory_path() /
                ("tanks-backend-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".db"))
                   .string();
        Remove();
    }
    ~TempStore() { Remove(); }
    const std::string &Path() const { return path; }

private:
    void Remove() {
        for (const char *suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
    }
    std::string path;
};

// A server clock that tests move by hand.
struct TestClock {
    std::shared_ptr<std::atomic<int64_t>> now = std::make_shared<std::atomic<int64_t>>(1700000000);
    std::function<int64_t()> Function() const {
        return [now = now] { return now->load(); };
    }
};

// Test-only server functions over the currencies and the inventory.
inline void AddTestFunctions(BackendService &service) {
    // {"code", "amount"}: changes one balance, refused when it would fall below zero.
    service.AddFunction("TestChange", [](ServerFunctionContext &context, const FunctionArgs &args) {
        std::string code = args.Text("code");
        if (!context.ChangeBalance(code, args.Int("amount")))
            return context.Refuse("MONEY_PROBLEM");
        context.Log("balance");
        context.Log(std::to_string(context.Balance(code)));
        return nlohmann::json{{"messageValue", "GOOD"}, {"balance", context.Balance(code)}};
    });
    // {"glue", "gold"}: gives glue, then pays gold; a short purchase must leave the glue untouched too.
    service.AddFunction("TestBuy", [](ServerFunctionContext &context, const FunctionArgs &args) {
        context.ChangeBalance("GL", args.Int("glue"));
        context.SetUserData("lastPurchase", std::to_string(context.Now()));
        if (!context.Pay({{"GO", args.Int("gold")}}))
            return context.Refuse("MONEY_PROBLEM");
        return nlohmann::json{{"messageValue", "GOOD"}};
    });
    // Writes, then fails: nothing may be kept.
    service.AddFunction("TestThrow", [](ServerFunctionContext &context, const FunctionArgs &) -> nlohmann::json {
        context.SetUserData("written", "yes");
        throw std::runtime_error("broken on purpose");
    });
    // {"itemId", "name"}: grants an item carrying the name.
    service.AddFunction("TestGrant", [](ServerFunctionContext &context, const FunctionArgs &args) {
        ItemRecord item =
            context.GrantItem(args.Text("itemId"), {{"GunName", args.Text("name")}, {"equiped", "false"}});
        return nlohmann::json{{"messageValue", "GOOD"}, {"instanceId", item.instanceId}};
    });
}

inline std::string SeedDirectory() {
    return std::string(TANKS_DATA_DIR) + "/backend";
}

// Runs the game thread's dispatch until done() holds, for a bounded while.
// A service on the store with the shipped seed data and a test clock: what the game functions' tests run on.
inline BackendServiceOptions SeededOptions(const TempStore &store, const TestClock &clock) {
    BackendServiceOptions options;
    options.databasePath = store.Path();
    options.seedDirectory = SeedDirectory();
    options.clock = clock.Function();
    return options;
}

// One request straight to the service, its reply parsed.
inline nlohmann::json CallService(BackendService &service, std::string_view op, const std::string &ticket,
                                  const nlohmann::json &body) {
    return nlohmann::json::parse(service.Handle(op, ticket, body.dump()));
}

// A bare service (no game functions) on its own store with the seed data and the test functions above.
class BareService {
public:
    BareService() : service(Options(store, clock)) { AddTestFunctions(service); }

    nlohmann::json Call(std::string_view op, const std::string &ticket, const nlohmann::json &body) {
        return CallService(service, op, ticket, body);
    }
    std::string Login(const std::string &device) {
        nlohmann::json reply =
            Call("LoginWithDeviceId", "", nlohmann::json{{"deviceId", device}, {"createAccount", true}});
        return reply["data"].value("sessionTicket", "");
    }
    std::string PlayerId(const std::string &device) {
        return Call("LoginWithDeviceId", "", nlohmann::json{{"deviceId", device}})["data"].value("playerId", "");
    }
    nlohmann::json Function(const std::string &ticket, const std::string &name, const nlohmann::json &arguments) {
        return Call("ExecuteFunction", ticket, nlohmann::json{{"name", name}, {"arguments", arguments}});
    }

    TempStore store;
    TestClock clock;
    BackendService service;

private:
    static BackendServiceOptions Options(const TempStore &store, const TestClock &clock) {
        BackendServiceOptions options = SeededOptions(store, clock);
        options.registerGameFunctions = false;
        return options;
    }
};

template <class Done> bool PumpUntil(Done done) {
    for (int i = 0; i < 5000; ++i) {
        MainThreadQueue::Dispatch();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
