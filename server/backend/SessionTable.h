#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

// Session tickets issued at login, kept in memory only (a restarted server asks every client to log in
// again). A ticket is a 128-bit random text; it expires after its lifetime of server time, and each
// account keeps only its newest few. Thread-safe: every request looks its ticket up.
class SessionTable {
public:
    explicit SessionTable(int64_t lifetimeSeconds) : lifetime(lifetimeSeconds) {}

    std::string Issue(int64_t account, int64_t now);
    std::optional<int64_t> Find(const std::string &ticket, int64_t now);
    void Revoke(int64_t account);

    static constexpr size_t TicketsPerAccount = 8;

private:
    struct Session {
        int64_t account;
        int64_t expires;
    };
    int64_t lifetime;
    std::shared_mutex mutex;
    std::unordered_map<std::string, Session> sessions;
    std::unordered_map<int64_t, std::deque<std::string>> byAccount;
};
