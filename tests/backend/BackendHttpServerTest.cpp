// The HTTP front as a hostile client meets it, over raw sockets on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "BackendTestSupport.h"
#include "backend/HttpBackendClient.h"
#include "engine/Log.h"
#include "server/backend/BackendHttpServer.h"
#include "server/backend/BackendProtocol.h"

using nlohmann::json;

namespace {
// Generous bounds for what must happen at once; they only end a test that would otherwise hang.
constexpr int AnswerMillis = 10000;

// A client socket that sends exactly the bytes it is given.
class RawConnection {
public:
    // A constructor cannot return a failure, so the outcome is kept for Connected(). Success means
    // the system completed the handshake; the server may not have accepted the connection yet,
    // which is why tests also wait on its own count.
    explicit RawConnection(int port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~RawConnection() {
        if (fd >= 0)
            close(fd);
    }
    // The object owns the descriptor. A copy would close the same number twice, perhaps after the
    // system had given it to another socket.
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool Connected() const { return connected; }
    // send may take fewer bytes than offered, so the loop drops what went out and offers the rest.
    // False means the connection no longer takes data, which some tests expect once the server has
    // answered early.
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise
            // SIGPIPE and end the whole test process.
            ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }
    // What the server sends until it closes the connection, or until millis pass without a byte.
    std::string ReadUntilClosed(int millis = AnswerMillis) {
        std::string text;
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            // The wait starts anew for each chunk, so millis bounds the silence between bytes, not
            // the whole read. A timeout returns what has come so far and leaves closedByServer
            // unset.
            if (poll(&p, 1, millis) <= 0)
                return text;
            char chunk[4096];
            ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            // Zero is an orderly close and a negative result an error such as a reset. Both count
            // as closed, since a server that closes with input still unread may cause a reset.
            if (n <= 0) {
                closedByServer = true;
                return text;
            }
            text.append(chunk, static_cast<size_t>(n));
        }
    }
    // One answer with a Content-Length, read from a kept-alive connection.
    std::string ReadAnswer(int millis = AnswerMillis) {
        std::string text;
        auto complete = [&] {
            size_t end = text.find("\r\n\r\n");
            if (end == std::string::npos)
                return false;
            // The number starts 16 characters on, after "Content-Length: ", and stoul stops at the
            // line end. With a length of 27 the answer is complete once 27 bytes follow the blank
            // line. The search is case sensitive, and an answer without the header counts as
            // having no body.
            size_t length = text.find("Content-Length: ");
            size_t body = length == std::string::npos ? 0 : std::stoul(text.substr(length + 16));
            return text.size() >= end + 4 + body;
        };
        while (!complete()) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, millis) <= 0)
                return text;
            char chunk[4096];
            ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return text;
            text.append(chunk, static_cast<size_t>(n));
        }
        return text;
    }
    // True when the server has closed the connection within millis.
    bool ClosedWithin(int millis) {
        // Whatever arrives meanwhile is read and dropped, so an answer wanted for a check must be
        // read before this call. The flag stays set once a close has been seen.
        ReadUntilClosed(millis);
        return closedByServer;
    }
    // True while the server keeps the connection open and has sent nothing.
    bool StillOpen() {
        pollfd p{fd, POLLIN, 0};
        // A zero timeout makes poll report the present state without waiting. Both data and a
        // close make the socket readable, so a result of 0 rules out either.
        return poll(&p, 1, 0) == 0;
    }

private:
    int fd = -1;
    bool connected = false;
    bool closedByServer = false;
};

// Each line in extraHeaders must end with its own CRLF, because Content-Length follows directly
// after it. The length is taken from the body, so the request is always well framed.
std::string Post(const std::string &operation, const std::string &body, const std::string &extraHeaders = "") {
    return "POST /api/" + operation + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The status begins after the nine characters of "HTTP/1.1 ", and atoi stops at the space behind
// it. An empty or foreign answer gives 0, so a timeout shows up as a wrong status.
int StatusOf(const std::string &answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

// Parsing is told not to throw: text that is no JSON gives a discarded value, and an answer
// without the end of its header gives null.
json BodyOf(const std::string &answer) {
    size_t start = answer.find("\r\n\r\n");
    return start == std::string::npos ? json() : json::parse(answer.substr(start + 4), nullptr, false);
}

class BackendHttpServerTest : public ::testing::Test {
protected:
    // Builds the service but no server, so that each test can choose its HTTP options and call
    // Serve() first. Until then http is null and the helpers that use it must not be called.
    BackendHttpServerTest() {
        BackendServiceOptions options;
        options.databasePath = store.Path();
        options.seedDirectory = SeedDirectory();
        options.clock = clock.Function();
        options.registerGameFunctions = false;
        service = std::make_unique<BackendService>(options);
    }

    BackendHttpServer &Serve(BackendHttpOptions options = {}) {
        http = std::make_unique<BackendHttpServer>(*service, options);
        // Port 0 lets the system pick a free one, so tests can run side by side; the real number
        // comes from Port(). EXPECT is used because the ASSERT macros need a function that returns
        // void.
        EXPECT_TRUE(http->Start("127.0.0.1", 0));
        return *http;
    }

    // A login by a well-behaved client, with its own connection.
    bool LoginAnswered() {
        httplib::Client client("127.0.0.1", http->Port());
        client.set_connection_timeout(AnswerMillis / 1000, 0);
        client.set_read_timeout(AnswerMillis / 1000, 0);
        auto reply = client.Post("/api/LoginWithDeviceId", R"({"deviceId":"player","createAccount":true})",
                                 "application/json");
        return reply && reply->status == 200 && json::parse(reply->body).contains("data");
    }

    // Connections are accepted and closed on the server's side in its own time, so tests wait for
    // its count instead of assuming it. The count must match exactly, and the wait gives up after
    // 10000 sleeps of at least a millisecond.
    bool WaitForOpenConnections(size_t count) {
        for (int i = 0; i < AnswerMillis; ++i) {
            if (http->OpenConnections() == count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Members are destroyed in reverse order: the server goes before the service it was built on,
    // and the service before the clock and the store it was given.
    TempStore store;
    TestClock clock;
    std::unique_ptr<BackendService> service;
    std::unique_ptr<BackendHttpServer> http;
};
} // namespace

TEST_F(BackendHttpServerTest, TricklingHeadersHoldNoThreadSoALoginIsAnsweredBesideThem) {
    BackendHttpOptions options;
    options.threads = 2; // far fewer than the tricklers
    Serve(options);
    constexpr int Tricklers = 200;
    std::vector<std::unique_ptr<RawConnection>> tricklers;
    for (int i = 0; i < Tricklers; ++i) {
        tricklers.push_back(std::make_unique<RawConnection>(http->Port()));
        ASSERT_TRUE(tricklers.back()->Connected());
    }
    // Each sends one more header byte every few milliseconds, never finishing its header.
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        const std::string header = "POST /api/LoginWithDeviceId HTTP/1.1\r\nHost: x\r\nX-Padding: ";
        // Every connection gets the same character in each round: all send 'P', then all send 'O'.
        // When the prepared text runs out, each 'a' lengthens the X-Padding value, and no line end
        // ever completes the header.
        for (size_t step = 0; !stop; ++step) {
            for (auto &connection : tricklers)
                connection->Send(std::string(1, step < header.size() ? header[step] : 'a'));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // The login has to be tried with all 200 connections open, or it would not show that they
    // leave the 2 threads free.
    ASSERT_TRUE(WaitForOpenConnections(Tricklers));

    EXPECT_TRUE(LoginAnswered());
    EXPECT_TRUE(LoginAnswered());
    // The sender is stopped and joined first, since it uses the same sockets that are checked
    // next.
    stop = true;
    trickle.join();
    // They were not cut off to make room: within their deadline they are served like anyone.
    for (auto &connection : tricklers)
        EXPECT_TRUE(connection->StillOpen());
}

TEST_F(BackendHttpServerTest, SlowClientsAreCutOffAtTheirDeadline) {
    BackendHttpOptions options;
    options.idleTimeout = std::chrono::milliseconds(200);
    options.headerTimeout = std::chrono::milliseconds(200);
    options.bodyTimeout = std::chrono::milliseconds(200);
    Serve(options);
    struct Case {
        const char *what;
        std::string start;     // sent at once
        std::string trickled;  // then one byte every 20 ms
    };
    // None of these can ever become a whole request. The second never sends a line end, and the
    // third promises 1000 body bytes but has 200 to give. The server's deadline is therefore what
    // must end each of them.
    const Case cases[] = {
        {"idle, never sends", "", ""},
        {"trickles its header", "P", std::string(200, 'O')},
        {"trickles its body", "POST /api/GetServerTime HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n",
         std::string(200, ' ')},
    };
    for (const Case &c : cases) {
        RawConnection connection(http->Port());
        ASSERT_TRUE(connection.Connected()) << c.what;
        ASSERT_TRUE(connection.Send(c.start)) << c.what;
        bool closed = false;
        for (size_t i = 0; i < c.trickled.size() && !closed; ++i) {
            connection.Send(std::string(1, c.trickled[i]));
            // The 20 ms wait for a close is also the pause between bytes. All 200 bytes would take
            // about 4 seconds against a deadline of 200 ms, so a server that restarted its
            // deadline at each byte would keep the connection through the whole loop.
            closed = connection.ClosedWithin(20);
        }
        // The idle case has nothing to trickle and skips the loop, so its close is awaited here.
        EXPECT_TRUE(closed || connection.ClosedWithin(AnswerMillis)) << c.what;
    }
    // The client seeing a close is not enough: the server must also have taken the connections off
    // its own count.
    EXPECT_TRUE(WaitForOpenConnections(0));
    EXPECT_TRUE(LoginAnswered());
}

TEST_F(BackendHttpServerTest, ChunkedBodyOverTheCapIsRefusedBeforeItIsReadWhole) {
    BackendHttpOptions options;
    options.maxBodyBytes = 64 * 1024;
    Serve(options);
    RawConnection connection(http->Port());
    ASSERT_TRUE(connection.Send("POST /api/LoginWithDeviceId HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // Four times the cap in 4 KiB chunks, and the body never ends: only a server that stops at its cap
    // answers at all.
    const std::string chunk = "1000\r\n" + std::string(4096, ' ') + "\r\n";
    // The size "1000" is hexadecimal for 4096, so the cap of 65536 bytes is reached after 16
    // chunks and the loop offers at most 64. The closing chunk of size 0 is never sent.
    for (size_t sent = 0; sent < 4 * options.maxBodyBytes; sent += 4096)
        if (!connection.Send(chunk))
            break; // the server has already answered and closed
    std::string answer = connection.ReadUntilClosed();
    EXPECT_EQ(StatusOf(answer), 413) << answer.substr(0, 200);
    EXPECT_EQ(BodyOf(answer)["error"]["code"], BackendProtocol::InvalidRequest);

    // Chunks within the cap are one body as any other.
    RawConnection small(http->Port());
    std::string body = R"({"deviceId":"chunked","createAccount":true})";
    // Chunk sizes are in hexadecimal: "10" covers the first 16 characters, and the other 27 of the
    // 43 are announced as "1b". The split falls in the middle of the JSON, so the login works only
    // if the chunks are joined before parsing.
    ASSERT_TRUE(small.Send("POST /api/LoginWithDeviceId HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                           "10\r\n" +
                           body.substr(0, 16) + "\r\n" + (std::stringstream() << std::hex << body.size() - 16).str() +
                           "\r\n" + body.substr(16) + "\r\n0\r\n\r\n"));
    std::string login = small.ReadAnswer();
    EXPECT_EQ(StatusOf(login), 200);
    EXPECT_TRUE(BodyOf(login)["data"].contains("sessionTicket")) << login;
}

TEST_F(BackendHttpServerTest, MalformedRequestsAreRefusedWithAReason) {
    Serve();
    struct Case {
        const char *what;
        std::string request;
        int status;
    };
    // A length too large for 64 bits is malformed and gets 400, while 1000000000000 is a valid
    // number over the cap and gets 413. No body follows those lengths, so the answer must come
    // from the header alone. 1e400 is beyond a double's range of about 1.8e308, but the HTTP
    // request around it is sound: the status is 200 and the error is in the reply.
    const Case cases[] = {
        {"length beyond 64 bits", "POST /api/GetServerTime HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
         400},
        {"negative length", "POST /api/GetServerTime HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"length and chunks", "POST /api/GetServerTime HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n",
         400},
        {"length over the cap", "POST /api/GetServerTime HTTP/1.1\r\nContent-Length: 1000000000000\r\n\r\n", 413},
        {"chunk size beyond 64 bits",
         "POST /api/GetServerTime HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffffffffffff\r\n", 400},
        {"chunk size no number", "POST /api/GetServerTime HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nxyz\r\n", 400},
        {"header over the cap", "POST /api/GetServerTime HTTP/1.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n",
         431},
        {"no request line", "\x01\x02\x03\r\n\r\n", 400},
        {"not POST", "GET /api/GetServerTime HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        {"unknown path", Post("Get-Server-Time", "{}"), 404},
        {"number beyond a double", Post("LoginWithDeviceId", "1e400"), 200},
    };
    LogCapture log;
    for (const Case &c : cases) {
        // Each case has a connection of its own, so what one bad request leaves behind cannot
        // disturb the next.
        RawConnection connection(http->Port());
        ASSERT_TRUE(connection.Send(c.request)) << c.what;
        std::string answer = connection.ReadAnswer();
        EXPECT_EQ(StatusOf(answer), c.status) << c.what << ": " << answer.substr(0, 200);
        json body = BodyOf(answer);
        ASSERT_TRUE(body.contains("error")) << c.what;
        EXPECT_FALSE(body["error"]["message"].get<std::string>().empty()) << c.what;
        // The unknown path is held to its status and a message, not to a particular error code.
        if (c.status != 404) {
            EXPECT_EQ(body["error"]["code"], BackendProtocol::InvalidRequest) << c.what;
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "bad requests are the client's fault, not the server's";
    // After all the bad requests the same server must still serve an ordinary client.
    EXPECT_TRUE(LoginAnswered());
}

TEST_F(BackendHttpServerTest, ConnectionsPastTheCapAreRefusedAlone) {
    BackendHttpOptions options;
    options.maxConnections = 3;
    Serve(options);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<RawConnection>(http->Port()));
    // All three must be counted before the fourth arrives, or the extra one might take a free
    // place.
    ASSERT_TRUE(WaitForOpenConnections(3));

    // The capture starts before the extra connection is made, so that its warning cannot be
    // missed.
    LogCapture log;
    RawConnection extra(http->Port());
    // The system may complete the handshake before the server decides, so a refusal shows as a
    // close and not as a failed connect.
    EXPECT_TRUE(extra.ClosedWithin(AnswerMillis));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "3 connections are open"));

    // The connections within the cap are served as before.
    ASSERT_TRUE(held[0]->Send(Post("LoginWithDeviceId", R"({"deviceId":"a","createAccount":true})")));
    EXPECT_EQ(StatusOf(held[0]->ReadAnswer()), 200);
    // Room again once one leaves.
    held.pop_back();
    // Dropping the last RawConnection closes its socket, but the server notices in its own time.
    // The count must fall from 3 to 2 before a new connection can be sure of a place.
    ASSERT_TRUE(WaitForOpenConnections(2));
    RawConnection later(http->Port());
    ASSERT_TRUE(later.Send(Post("LoginWithDeviceId", R"({"deviceId":"b","createAccount":true})")));
    EXPECT_EQ(StatusOf(later.ReadAnswer()), 200);
}

TEST_F(BackendHttpServerTest, KeptAliveConnectionsAnswerInOrderAndTheGameClientComesBackAfterAnIdleClose) {
    BackendHttpOptions options;
    options.idleTimeout = std::chrono::milliseconds(200);
    Serve(options);
    // Two requests in one write: two answers, in order, on the one connection.
    RawConnection pipelined(http->Port());
    // The second request carries no session ticket and must fail with NotAuthenticated. The two
    // answers thus differ, and swapping them would fail the checks.
    ASSERT_TRUE(pipelined.Send(Post("LoginWithDeviceId", R"({"deviceId":"p","createAccount":true})") +
                               Post("GetServerTime", "{}")));
    EXPECT_TRUE(BodyOf(pipelined.ReadAnswer())["data"].contains("sessionTicket"));
    EXPECT_EQ(BodyOf(pipelined.ReadAnswer())["error"]["code"], BackendProtocol::NotAuthenticated);

    MainThreadQueue::Clear();
    HttpBackendClient client("127.0.0.1", http->Port());
    bool loggedIn = false;
    client.LoginWithDeviceId("game", true, [&](const LoginResult &) { loggedIn = true; }, {});
    ASSERT_TRUE(PumpUntil([&] { return loggedIn; }));
    // The pipelined socket is still open on this side, so the count can reach zero only when the
    // server closes it as well. The game client is then left with a connection that is already
    // dead, which is what the next call is about.
    ASSERT_TRUE(WaitForOpenConnections(0)) << "the idle connection is closed by the server";
    std::optional<int64_t> time;
    std::optional<BackendError> error;
    client.GetServerTime([&](const int64_t &t) { time = t; }, [&](const BackendError &e) { error = e; });
    // Either callback ends the wait, so a failed call is reported with its message below instead
    // of running into the time limit.
    ASSERT_TRUE(PumpUntil([&] { return time || error; }));
    EXPECT_TRUE(time) << (error ? error->message : "");
    // The callbacks hold references to locals of this test, so nothing queued may outlive it.
    MainThreadQueue::Clear();
}

TEST_F(BackendHttpServerTest, StopsWithConnectionsStillOpenAndStartsAgain) {
    Serve();
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < 20; ++i) {
        open.push_back(std::make_unique<RawConnection>(http->Port()));
        // Half a request line leaves the server waiting for more on each connection, so Stop() has
        // to end them without their requests ever being completed.
        open.back()->Send("POST /api/Get");
    }
    ASSERT_TRUE(WaitForOpenConnections(20));
    http->Stop();
    EXPECT_EQ(http->Port(), 0);
    for (auto &connection : open)
        EXPECT_TRUE(connection->ClosedWithin(AnswerMillis));
    // The same object is started again and may get another port. LoginAnswered() asks for the port
    // at each call, so it reaches the new one.
    ASSERT_TRUE(http->Start("127.0.0.1", 0));
    EXPECT_TRUE(LoginAnswered());
}
