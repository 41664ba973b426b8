// Two game processes play one "1x1" battle against each other through a tanks-server process.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

#include "../support/ChildProcess.h"
#include "RunFolder.h"
#include "server/backend/SqliteDatabase.h"

namespace fs = std::filesystem;

namespace {
using apptest::ReadFile;

// Every clock of the run (the server's relay time, each client's game and relay clocks) goes this many
// times as fast as real time, so the battle's rounds take seconds and all three still agree on time.
constexpr const char *TimeScale = "8";
// Real seconds for the whole battle: about 200 s of game time, boot included.
constexpr double BattleLimit = 100;

// A loopback port P with P + 1 free as well (the server's backend and relay), as the OS hands them out.
int FreePortPair() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        int a = ::socket(AF_INET, SOCK_STREAM, 0), b = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (::bind(a, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
            ::getsockname(a, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
            address.sin_port = htons(static_cast<uint16_t>(port + 1));
            if (port >= 65535 || ::bind(b, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                port = 0;
        }
        ::close(a);
        ::close(b);
        if (port)
            return port;
    }
    return 0;
}

struct Outcome {
    std::string result, side, winner, room;
    int players = -1, bots = -1;
};

std::optional<Outcome> BattleOver(const std::string &log) {
    static const std::regex line(
        R"(Battle over: (win|loss); side (\w+), winner (\w+), room (\S+), players (\d+), bots (\d+))");
    std::smatch m;
    if (!std::regex_search(log, m, line))
        return std::nullopt;
    return Outcome{m[1], m[2], m[3], m[4], std::stoi(m[5]), std::stoi(m[6])};
}

class TwoProcessBattleTest : public apptest::RunFolderTest {
protected:
    TwoProcessBattleTest() : RunFolderTest("tanks-two-process") {}

    // The server on a free port pair; another program may take the pair in between, so a few tries.
    std::unique_ptr<testsupport::Child> StartServer(int &port) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            port = FreePortPair();
            if (!port)
                continue;
            auto server = std::make_unique<testsupport::Child>(
                std::vector<std::string>{TANKS_SERVER, "--port", std::to_string(port), "--data-dir",
                                         (dir / "server").string(), "--time-scale", TimeScale},
                (dir / "server.log").string());
            for (int wait = 0; wait < 500 && server->Running(); ++wait) {
                if (ReadFile(dir / "server.log").find("tanks-server: backend on") != std::string::npos)
                    return server;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return nullptr;
    }

    std::unique_ptr<testsupport::Child> StartGame(const std::string &name, int port, const char *delay,
                                                  const char *wait) {
        // A new player's data folder: the consent screen is answered by the switch and the first-run
        // tutorial played through on the way to the menu.
        fs::path data = dir / name;
        return std::make_unique<testsupport::Child>(
            std::vector<std::string>{TANKS_GAME,         "--headless",
                                     "--server",         "127.0.0.1:" + std::to_string(port),
                                     "--consent",        "yes",
                                     "--autoplay",       "1x1",
                                     "--autoplay-delay", delay,
                                     "--autoplay-wait",  wait,
                                     "--seconds",        "600",
                                     "--time-scale",     TimeScale,
                                     "--device-id",      "device-" + name,
                                     "--data-dir",       data.string(),
                                     "--seed",           name == "a" ? "11" : "22"},
            (dir / (name + ".log")).string());
    }
};
} // namespace

TEST_F(TwoProcessBattleTest, TwoHumansPlayOneBattleAndEachSavesItsOwnResult) {
    int port = 0;
    auto server = StartServer(port);
    ASSERT_TRUE(server) << ReadFile(dir / "server.log");

    // The second starts once the first holds the room and waits for players (long enough for any load
    // on the machine), so it joins that room, takes the other side and no bots come in.
    auto a = StartGame("a", port, "0.5", "80");
    ASSERT_TRUE(a->Started());
    auto inRoom = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadFile(dir / "a.log").find("Autoplay: in the battle") == std::string::npos && a->Running() &&
           std::chrono::steady_clock::now() < inRoom)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(ReadFile(dir / "a.log").find("Autoplay: in the battle"), std::string::npos) << ReadFile(dir / "a.log");
    auto b = StartGame("b", port, "0.5", "0");
    ASSERT_TRUE(b->Started());
    std::optional<int> aExit = a->WaitFor(BattleLimit);
    std::optional<int> bExit = b->WaitFor(10);
    server->Signal(SIGTERM);
    EXPECT_EQ(server->WaitFor(10), 0);

    std::string aLog = ReadFile(dir / "a.log"), bLog = ReadFile(dir / "b.log");
    ASSERT_EQ(aExit, 0) << aLog;
    ASSERT_EQ(bExit, 0) << bLog;
    std::optional<Outcome> aSaw = BattleOver(aLog), bSaw = BattleOver(bLog);
    ASSERT_TRUE(aSaw) << aLog;
    ASSERT_TRUE(bSaw) << bLog;

    // One room, two humans, no bots; one side each.
    EXPECT_EQ(aSaw->room, bSaw->room);
    for (const Outcome *o : {&*aSaw, &*bSaw}) {
        EXPECT_EQ(o->players, 2);
        EXPECT_EQ(o->bots, 0);
    }
    EXPECT_NE(aSaw->side, bSaw->side);
    EXPECT_EQ(aSaw->winner, bSaw->winner);
    EXPECT_NE(aSaw->result, bSaw->result) << "one wins, the other loses";

    // Both counted every round of the battle: the master ended each round once and the other followed.
    for (std::string name : {"a", "b"})
        EXPECT_NE(ReadFile(dir / name / "analytics.jsonl")
                      .find(R"({"name":"Battle_CountOfTurns","parameters":{"count":17,"modeType":"1x1"})"),
                  std::string::npos)
            << name;

    // The store: one round result per player, the one that player's client decided.
    std::map<std::string, std::vector<std::string>> results;
    {
        SqliteDatabase store((dir / "server" / "server.sqlite").string());
        SqliteStatement rows = store.Query("SELECT a.device_id, e.arguments FROM function_events e JOIN accounts a "
                                           "ON a.seq = e.account WHERE e.function_name = 'FinishRound'");
        while (rows.Step())
            results[rows.Text(0)].push_back(rows.Text(1));
    }
    ASSERT_EQ(results.size(), 2u);
    for (auto [device, saw] : {std::pair{"device-a", &*aSaw}, std::pair{"device-b", &*bSaw}}) {
        ASSERT_EQ(results[device].size(), 1u) << device;
        EXPECT_NE(results[device][0].find("\"RoundRslt\":\"" + saw->result + "\""), std::string::npos)
            << device << ": " << results[device][0];
    }
}
