#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FunctionArgs.h"
#include "ServerFunctionContext.h"

// A server-side function: reads its arguments, works through the context and answers a JSON object
// (its "messageValue" says how it went). Throwing FunctionArgumentError answers InvalidRequest; any
// other exception answers FunctionFailed; both undo the call's writes.
using ServerFunction = std::function<nlohmann::json(ServerFunctionContext &context, const FunctionArgs &args)>;

// Named server-side functions. Filled before the service starts serving; read-only afterwards.
class ServerFunctionRegistry {
public:
    // A name is letters, digits and '_', at most 64 characters; a second function of one name is a
    // programming error (std::logic_error).
    void Add(const std::string &name, ServerFunction function);
    const ServerFunction *Find(const std::string &name) const;
    std::vector<std::string> Names() const;

    // Fills a new account inside the login's creation transaction, so that an account never exists half
    // made. One setup at most; none by default.
    using AccountSetup = std::function<void(ServerFunctionContext &context)>;
    void SetAccountSetup(AccountSetup setup);
    const AccountSetup &Setup() const { return accountSetup; }

    // Looks at a client's direct user-data write inside its transaction, before it is stored: it may change
    // the values in `data`, write server-kept keys through the context, or refuse the whole write by
    // throwing FunctionArgumentError (answered InvalidRequest, nothing stored).
    using UserDataWriteCheck =
        std::function<void(ServerFunctionContext &context, std::map<std::string, std::string> &data)>;
    void AddUserDataWriteCheck(UserDataWriteCheck check);
    const std::vector<UserDataWriteCheck> &WriteChecks() const { return writeChecks; }

    // Looks at a client's direct statistics write the same way: it may change or drop values, or refuse
    // the whole write by throwing FunctionArgumentError.
    using StatisticsWriteCheck =
        std::function<void(ServerFunctionContext &context, std::vector<std::pair<std::string, int>> &values)>;
    void AddStatisticsWriteCheck(StatisticsWriteCheck check);
    const std::vector<StatisticsWriteCheck> &StatisticsWriteChecks() const { return statisticsChecks; }

    static bool ValidName(const std::string &name);

private:
    std::map<std::string, ServerFunction> functions;
    AccountSetup accountSetup;
    std::vector<UserDataWriteCheck> writeChecks;
    std::vector<StatisticsWriteCheck> statisticsChecks;
};
