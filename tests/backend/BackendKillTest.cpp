// A backend process killed outright under write load keeps every write it acknowledged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <httplib.h>
#include <thread>

#include "../support/ChildProcess.h"
#include "BackendTestSupport.h"
#include "server/backend/BackendHttpServer.h"

using nlohmann::json;

namespace {
// The parent test puts the store's path in this variable and the child, started from the same
// binary, reads it back, so both sides work on one database file.
const char *const StoreVariable = "TANKS_KILL_TEST_STORE";

// A file that cannot be opened yields an empty text, which std::atoi below turns into 0, so a
// missing port ends in the caller's port check.
std::string ReadPort(const std::string &file) {
    std::ifstream in(file);
    std::string port;
    std::getline(in, port);
    return port;
}
} // namespace

// Run only as the child of the test below: serves the store named in the environment until it is killed.
TEST(BackendKill, DISABLED_ServeUntilKilled) {
    const char *store = std::getenv(StoreVariable);
    ASSERT_NE(store, nullptr);
    BackendServiceOptions options;
    options.databasePath = store;
    options.registerGameFunctions = false;
    BackendService service(options);
    AddTestFunctions(service);
    BackendHttpServer http(service);
    // Port 0 lets the system pick a free port, so the number is known only after the start and has
    // to be handed over through a file.
    ASSERT_TRUE(http.Start("127.0.0.1", 0));
    {
        std::ofstream port(std::string(store) + ".port.part");
        port << http.Port() << "\n";
    }
    // The parent waits for the final name, so the number is written under another one first. The
    // inner scope has closed the stream by now, and the rename shows the parent a complete file.
    std::filesystem::rename(std::string(store) + ".port.part", std::string(store) + ".port");
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(BackendKill, AKilledServerKeepsEveryAcknowledgedWrite) {
    TempStore store;
    std::string portFile = store.Path() + ".port";
    // A port file left over from an earlier run would end the wait below at once with a dead port.
    std::filesystem::remove(portFile);
    setenv(StoreVariable, store.Path().c_str(), 1);
    // The child is this same test binary, told to run just the serving test; its DISABLED_ prefix
    // makes the second flag necessary. The variable has to be set before this point.
    testsupport::Child server({"/proc/self/exe", "--gtest_filter=BackendKill.DISABLED_ServeUntilKilled",
                               "--gtest_also_run_disabled_tests"},
                              store.Path() + ".log");
    unsetenv(StoreVariable);
    ASSERT_TRUE(server.Started());
    // Waits at most 3000 times 10 ms, about 30 seconds, and gives up early when the child has
    // exited.
    for (int i = 0; i < 3000 && !std::filesystem::exists(portFile) && server.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int port = std::atoi(ReadPort(portFile).c_str());
    ASSERT_GT(port, 0) << "the server did not start";

    constexpr int Writers = 4;
    // Each writer touches only its own slot and the slots are read after the joins, so plain ints
    // are enough here.
    std::vector<int> acknowledged(Writers, 0);
    std::atomic<int> total{0};
    std::atomic<bool> killed{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < Writers; ++w)
        writers.emplace_back([&, w] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(10, 0);
            auto login = client.Post("/api/LoginWithDeviceId",
                                     json{{"deviceId", "writer-" + std::to_string(w)}, {"createAccount", true}}.dump(),
                                     "application/json");
            if (!login)
                return;
            httplib::Headers headers{{"X-Session-Ticket", json::parse(login->body)["data"]["sessionTicket"]}};
            while (!killed) {
                auto reply = client.Post("/api/ExecuteFunction", headers,
                                         R"({"name":"TestChange","arguments":{"code":"PA","amount":1}})",
                                         "application/json");
                // A call without a good reply leaves the slot as it was, so a change the server
                // kept but never confirmed is not counted.
                if (!reply || reply->status != 200)
                    return; // the server is gone
                acknowledged[w] = json::parse(reply->body)["data"]["result"]["balance"];
                ++total;
            }
        });
    // Killed in the middle of the load, with writes in flight.
    for (int i = 0; i < 3000 && total < 600; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // SIGKILL cannot be caught, so the child gets no chance to flush or close its store. The flag
    // is set afterwards, which keeps the writers calling up to the kill.
    server.Signal(SIGKILL);
    server.WaitFor(10);
    killed = true;
    for (std::thread &writer : writers)
        writer.join();
    // Without one acknowledged write the comparisons below would prove nothing.
    ASSERT_GT(total, 0);

    BackendServiceOptions options;
    options.databasePath = store.Path();
    options.registerGameFunctions = false;
    BackendService reopened(options);
    for (int w = 0; w < Writers; ++w) {
        json login = CallService(reopened, "LoginWithDeviceId", "", {{"deviceId", "writer-" + std::to_string(w)}});
        json inventory = CallService(reopened, "GetUserInventory", login["data"]["sessionTicket"], json::object());
        // The entry is taken by position, so the ninth currency has to be PA, the one the writers
        // change.
        int balance = inventory["data"]["virtualCurrency"][8]["amount"];
        // Each writer has at most one call in flight, which may or may not have been kept.
        EXPECT_GE(balance, acknowledged[w]) << "writer " << w;
        // With 150 acknowledged, 150 and 151 both pass: the one extra is the call cut off by the
        // kill.
        EXPECT_LE(balance, acknowledged[w] + 1) << "writer " << w;
    }
    std::filesystem::remove(portFile);
    std::filesystem::remove(store.Path() + ".log");
}
