/*
 * Keeps two maps in step under one lock: ticket to session for lookups, and account to its
 * tickets, oldest first, for trimming and revoking.
 */
#include "SessionTable.h"

#include "RandomToken.h"

#include <mutex>

std::string SessionTable::Issue(int64_t account, int64_t now) {
    std::string ticket = RandomToken(16);
    std::unique_lock lock(mutex);
    sessions[ticket] = {account, now + lifetime};
    auto &tickets = byAccount[account];
    tickets.push_back(ticket);
    // A ninth ticket pushes the account's oldest out of both maps.
    while (tickets.size() > TicketsPerAccount) {
        sessions.erase(tickets.front());
        tickets.pop_front();
    }
    return ticket;
}

std::optional<int64_t> SessionTable::Find(const std::string &ticket, int64_t now) {
    std::shared_lock lock(mutex);
    auto found = sessions.find(ticket);
    // The end is exclusive: issued at 100 with lifetime 60, a ticket works at 159 and fails at
    // 160.
    if (found == sessions.end() || found->second.expires <= now)
        return std::nullopt;
    return found->second.account;
}

void SessionTable::Revoke(int64_t account) {
    std::unique_lock lock(mutex);
    auto found = byAccount.find(account);
    if (found == byAccount.end())
        return;
    for (const std::string &ticket : found->second)
        sessions.erase(ticket);
    byAccount.erase(found);
}
