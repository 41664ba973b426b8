/*
 * Runs one relay server and its clients on a shared virtual clock, in process or over loopback
 * TCP, and records what both sides report. What the clients receive waits in the main-thread queue
 * until WaitFor or Settle dispatches it, so a test first triggers an action and then pumps. Client
 * events go to one log without a lock, while server lines go to a separate log under a mutex.
 */
#include "RelayHarness.h"

#include <chrono>
#include <thread>

#include "engine/MainThreadQueue.h"
#include "relay/TcpTransport.h"
#include "server/relay/InProcessTransport.h"

RelayHarness::RelayHarness(Link link) : link(link) {
    // The queue is static, so work left by an earlier harness would otherwise run in this one's
    // first pump.
    MainThreadQueue::Clear();
    server = std::make_shared<RelayServer>([this] { return now.load(); }, "test");
    server->SetLog([this](const std::string &line) {
        std::lock_guard lock(serverLogMutex);
        serverLog.push_back(line);
    });
    if (link == Link::Tcp) {
        tcp = std::make_unique<RelayTcpServer>(server, 2);
        // Port 0 lets the system pick a free port; AddClient asks for the real one and so depends
        // on this call.
        tcp->Start("127.0.0.1", 0);
    }
}

RelayHarness::~RelayHarness() {
    // Clients go while the server is still up and before the last Clear, which then drops whatever
    // they left queued.
    clients.clear();
    if (tcp)
        tcp->Stop();
    MainThreadQueue::Clear();
}

RelayClient &RelayHarness::AddClient(const std::string &name) {
    Entry entry;
    entry.client = std::make_unique<RelayClient>([this] { return now.load(); });
    entry.recorder = std::make_unique<Recorder>(name, log);
    entry.client->SetNickName(name);
    entry.client->AddListener(entry.recorder.get());
    if (link == Link::Tcp) {
        uint16_t port = tcp->Port();
        entry.client->SetTransportFactory([port] { return std::make_unique<TcpTransport>("127.0.0.1", port); });
    } else {
        auto relay = server;
        entry.client->SetTransportFactory([relay] { return std::make_unique<InProcessTransport>(relay); });
    }
    clients.push_back(std::move(entry));
    return *clients.back().client;
}

bool RelayHarness::Connect(RelayClient &client, const std::string &gameVersion) {
    return client.Connect(gameVersion) && WaitFor([&] { return client.IsConnected(); });
}

bool RelayHarness::CreateRoom(RelayClient &client, const RoomOptions &options, const std::string &name) {
    return client.CreateRoom(name, options) && WaitFor([&] { return client.InRoom(); });
}

bool RelayHarness::JoinRandom(RelayClient &client, const wire::PropertyMap &expected, uint8_t maxPlayers) {
    // Only lines from here on count, or an earlier join or failure in the shared log would end the
    // wait at once.
    size_t before = log.size();
    if (!client.JoinRandomRoom(expected, maxPlayers))
        return false;
    WaitFor([&] {
        for (size_t i = before; i < log.size(); ++i)
            if (log[i].ends_with(":joined") || log[i].find(":random failed") != std::string::npos)
                return true;
        return false;
    });
    if (!client.InRoom())
        return false;
    // The others hear of the joiner on their own connections; a test goes on once they all have.
    return WaitFor([&] {
        for (const auto &entry : clients) {
            const RelayClient &other = *entry.client;
            if (&other != &client && other.InRoom() && other.CurrentRoom()->name == client.CurrentRoom()->name &&
                !other.FindPlayer(client.LocalActor()))
                return false;
        }
        return true;
    });
}

bool RelayHarness::WaitFor(const std::function<bool()> &condition) {
    // The queue is pumped before each check, so at least once. In process the 3000 rounds never
    // sleep; over TCP they sleep for about three seconds or more in total.
    for (int i = 0; i < 3000; ++i) {
        MainThreadQueue::Dispatch();
        if (condition())
            return true;
        if (link == Link::Tcp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void RelayHarness::Settle() {
    // Over TCP a round trip through the server marks everything sent before it as delivered.
    int rounds = link == Link::Tcp ? 30 : 3;
    for (int i = 0; i < rounds; ++i) {
        MainThreadQueue::Dispatch();
        if (link == Link::Tcp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<std::string> RelayHarness::LogOf(const std::string &name) const {
    std::vector<std::string> lines;
    // The colon keeps client "a" from picking up lines of "ab"; "a:joined" comes back as "joined".
    for (const auto &line : log)
        if (line.starts_with(name + ":"))
            lines.push_back(line.substr(name.size() + 1));
    return lines;
}

std::vector<std::string> RelayHarness::ServerLog() const {
    std::lock_guard lock(serverLogMutex);
    return serverLog;
}
