/*
 * Stores the functions by name, the account setup and the write checks, and rejects bad
 * registrations with std::logic_error as they are made, so that mistakes show up before any call
 * is served.
 */
#include "ServerFunctionRegistry.h"

#include <stdexcept>

bool ServerFunctionRegistry::ValidName(const std::string &name) {
    if (name.empty() || name.size() > 64)
        return false;
    // Explicit ranges keep the test independent of the locale, unlike isalnum.
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

void ServerFunctionRegistry::Add(const std::string &name, ServerFunction function) {
    if (!ValidName(name))
        throw std::logic_error("invalid server function name '" + name + "'");
    // An empty function is caught before emplace, so it never enters the map; emplace leaves an
    // existing entry as it was.
    if (!function || !functions.emplace(name, std::move(function)).second)
        throw std::logic_error("server function '" + name + "' registered twice or empty");
}

// Gives nullptr for an unknown name. The pointer stays valid when more functions are added, since
// map entries do not move.
const ServerFunction *ServerFunctionRegistry::Find(const std::string &name) const {
    auto found = functions.find(name);
    return found == functions.end() ? nullptr : &found->second;
}

std::vector<std::string> ServerFunctionRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto &[name, function] : functions)
        names.push_back(name);
    return names;
}

void ServerFunctionRegistry::SetAccountSetup(AccountSetup setup) {
    if (accountSetup)
        throw std::logic_error("the account setup is registered twice");
    accountSetup = std::move(setup);
}

void ServerFunctionRegistry::AddUserDataWriteCheck(UserDataWriteCheck check) {
    if (!check)
        throw std::logic_error("an empty user-data write check");
    // Checks keep the order in which they were registered.
    writeChecks.push_back(std::move(check));
}

void ServerFunctionRegistry::AddStatisticsWriteCheck(StatisticsWriteCheck check) {
    if (!check)
        throw std::logic_error("an empty statistics write check");
    statisticsChecks.push_back(std::move(check));
}
