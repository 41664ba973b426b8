/*
 * Answers the backend's JSON operations. HandleAsync parses the body and then takes one of three
 * ways: writes are queued to the single writer, which works on `store`; reads run at once,
 * normally over a leased read-only connection; a login reads first and queues only to create an
 * account. Handlers return their bare result or throw RequestError, and Reply turns either into
 * the reply text. The store notes which accounts a write touched, and SyncRanking carries that
 * into the in-memory leaderboards once the transaction has ended.
 */
#include "BackendService.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <fstream>
#include <future>

#include "BackendProtocol.h"
#include "BackendSeed.h"
#include "SqliteReadTransaction.h"
#include "SqliteTransaction.h"
#include "engine/Log.h"
#include "functions/ServerFunctions.h"
#include "server/ads/AdService.h"

using nlohmann::json;
using namespace BackendProtocol;

namespace {
// An answer with an error code; thrown inside a request, turned into the reply's "error".
struct RequestError {
    // One of BackendProtocol's error codes. The struct is no std::exception, so catch clauses for
    // those let it pass on up to Reply.
    int code;
    // Sent to the client as it stands, so it must hold nothing that is meant for the log alone.
    std::string message;
};

// Being noreturn, it lets the code after a failed check rely on what was checked.
[[noreturn]] void Invalid(const std::string &message) {
    throw RequestError{InvalidRequest, message};
}

// The reference points into `request` and is good only as long as that object lives unchanged.
const json &Field(const json &request, const char *name) {
    auto found = request.find(name);
    if (found == request.end())
        Invalid(std::string("missing field '") + name + "'");
    return *found;
}

std::string Text(const json &request, const char *name, size_t maxLength) {
    const json &value = Field(request, name);
    if (!value.is_string())
        Invalid(std::string("field '") + name + "' must be a text");
    // Measured through a reference, so an oversized text is refused without being copied first.
    // The limit counts bytes, not characters.
    const std::string &text = value.get_ref<const std::string &>();
    if (text.empty() || text.size() > maxLength)
        Invalid(std::string("field '") + name + "' must hold 1 to " + std::to_string(maxLength) + " bytes");
    return text;
}

// A fallback makes the field optional; with nullopt it is required. Only an absent field takes the
// fallback: an explicit null is refused as no integer.
int64_t Integer(const json &request, const char *name, int64_t min, int64_t max, std::optional<int64_t> fallback) {
    auto found = request.find(name);
    if (found == request.end()) {
        if (fallback)
            return *fallback;
        Invalid(std::string("missing field '") + name + "'");
    }
    // Numbers above INT64_MAX are held as unsigned and would turn negative in the conversion
    // below: 9223372036854775808 would become -9223372036854775808 and could slip under `max`. A
    // number written as 1.0 is a float and is refused too.
    if (!found->is_number_integer() || (found->is_number_unsigned() && found->get<uint64_t>() > INT64_MAX))
        Invalid(std::string("field '") + name + "' must be an integer");
    int64_t value = found->get<int64_t>();
    if (value < min || value > max)
        Invalid(std::string("field '") + name + "' must lie in " + std::to_string(min) + ".." + std::to_string(max));
    return value;
}

// An optional list of texts; absent or empty means "all".
std::vector<std::string> TextList(const json &request, const char *name) {
    std::vector<std::string> list;
    auto found = request.find(name);
    if (found == request.end() || found->is_null())
        return list;
    if (!found->is_array() || found->size() > BackendService::MaxKeysPerRequest)
        Invalid(std::string("field '") + name + "' must be a list of at most " +
                std::to_string(BackendService::MaxKeysPerRequest) + " texts");
    for (const json &entry : *found) {
        // One bad entry refuses the whole list; skipping it could leave the list empty, which
        // would then ask for everything.
        if (!entry.is_string() || entry.get_ref<const std::string &>().empty() ||
            entry.get_ref<const std::string &>().size() > BackendService::MaxKeyLength)
            Invalid(std::string("field '") + name + "' must hold texts of 1 to " +
                    std::to_string(BackendService::MaxKeyLength) + " bytes");
        list.push_back(entry.get<std::string>());
    }
    return list;
}

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx). "é" is C3 A9: C3 & C0 is C0
// and counts, A9 & C0 is 80 and does not, which makes one character.
size_t CodePoints(const std::string &text) {
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool HasControlCharacters(const std::string &text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20, so
        // without the cast every name with a non-ASCII letter would be refused.
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

json StatisticsJson(const std::map<std::string, int> &statistics) {
    json list = json::array();
    // The map yields the names in sorted order, so the list has the same order for the same
    // statistics.
    for (const auto &[name, value] : statistics)
        list.push_back({{"name", name}, {"value", value}});
    return list;
}

json LeaderboardJson(const std::vector<LeaderboardIndex::Entry> &ranked,
                     const std::map<int64_t, AccountRecord> &accounts) {
    json entries = json::array();
    for (const LeaderboardIndex::Entry &entry : ranked) {
        // An entry whose account was not found is left out, while the others keep the position the
        // ranking gave them, so the list may skip a number.
        auto account = accounts.find(entry.account);
        if (account != accounts.end())
            entries.push_back({{"position", entry.position},
                               {"playerId", account->second.playerId},
                               {"displayName", account->second.displayName},
                               {"value", entry.value}});
    }
    return entries;
}

// A store that lives in memory is one connection's own: others cannot open it.
bool InMemory(const std::string &path) {
    // An empty path is SQLite's private temporary database; the last two tests cover the URI
    // spellings of an in-memory one.
    return path.empty() || path == ":memory:" || path.rfind("file::memory:", 0) == 0 ||
           path.find("mode=memory") != std::string::npos;
}

json ErrorReply(int code, const std::string &message) {
    return {{"error", {{"code", code}, {"name", std::string(ErrorName(code))}, {"message", message}}}};
}

// Ticket lifetimes are given in seconds, so a clock passed in the options has to count in seconds
// as well.
int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Limits only the text stored with a function call's event; the function itself receives its
// arguments whole.
constexpr size_t MaxRecordedArguments = 4096;
constexpr int MaxNesting = 32;
} // namespace

BackendService::BackendService(BackendServiceOptions options)
    : clock(options.clock ? std::move(options.clock) : SystemNow), store(options.databasePath),
      sessions(options.ticketLifetimeSeconds), services{options.battleLedger, options.adService, options.random} {
    // An in-memory store gets neither a pool nor a checkpointer, and Read then falls back to the
    // writer.
    if (!InMemory(options.databasePath)) {
        readers.emplace(options.databasePath);
        checkpointer.emplace(options.databasePath, store.Database());
    }
    // Works on `store` directly instead of through the writer, as no request can arrive before the
    // constructor has returned.
    if (!options.seedDirectory.empty())
        BackendSeed::LoadIfEmpty(store, options.seedDirectory);
    if (options.registerGameFunctions) {
        RegisterServerFunctions(functions);
        if (!options.seedDirectory.empty())
            clientWritableKeys = LoadClientWritableKeys(options.seedDirectory);
    }
}

// The two empty results differ: no file gives nullopt, which sets no limit on the keys, while an
// unusable file gives an empty set, which refuses every key in UpdateUserData.
std::optional<std::set<std::string>> BackendService::LoadClientWritableKeys(const std::string &directory) {
    std::string path = directory + "/" + std::string(ClientWritableKeysFile);
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    // The false turns parse exceptions off. Unreadable text gives a discarded value, which is no
    // array and so takes the error branch below.
    json list = json::parse(file, nullptr, false);
    std::set<std::string> keys;
    if (!list.is_array())
        // A broken list must not open every key: nothing is writable until it is mended.
        Log::Error("Backend: " + path + " is not a list of keys; clients may write no user data");
    else
        for (const json &key : list)
            if (key.is_string())
                keys.insert(key.get<std::string>());
    return keys;
}

void BackendService::AddFunction(const std::string &name, ServerFunction function) {
    // Changed on the writer, where function calls look the registry up, so it does not change
    // under a call in progress.
    writes.Run([&] { functions.Add(name, std::move(function)); });
}

bool BackendService::SetBanned(const std::string &playerId, bool banned) {
    return writes.Run([&] {
        // Found and changed within one job of the writer, so no other write comes between. An
        // unknown player gives false and changes nothing.
        std::optional<AccountRecord> account = store.FindAccountByPlayer(playerId);
        if (!account)
            return false;
        store.SetBanned(account->seq, banned);
        if (banned)
            sessions.Revoke(account->seq);
        // Takes the account out of the loaded leaderboards, or puts it back when the ban is
        // lifted, since RankedValue has no value for a banned account.
        SyncRanking();
        return true;
    });
}

void BackendService::Inspect(const std::function<void(BackendStore &)> &fn) {
    writes.Run([&] {
        try {
            fn(store);
        } catch (...) {
            // `fn` works on the writer's own store and may have written before it threw, so the
            // leaderboards are brought up to date on this way out too.
            SyncRanking();
            throw;
        }
        SyncRanking();
    });
}

// Runs `fn` over one store connection and hands back its result. The connection is only on loan
// for the call, so the result must not point into it.
template <class Fn> auto BackendService::Read(Fn fn) {
    if (!readers)
        return writes.Run([&] { return fn(store); });
    BackendReaderPool::Lease reader = readers->Acquire();
    // One transaction around all of fn's queries makes them see the same commit. It is declared
    // after the lease, so it ends before the connection goes back to the pool.
    SqliteReadTransaction transaction(reader->Database());
    return fn(*reader);
}

// The blocking form of HandleAsync: the promise is filled before that call returns, or later by
// the writer, and get waits for it. This wait is what lets the callback hold `reply` by reference.
std::string BackendService::Handle(std::string_view operation, std::string_view ticket, std::string_view body) {
    std::promise<std::string> reply;
    std::future<std::string> answered = reply.get_future();
    HandleAsync(operation, ticket, body, [&reply](std::string text) { reply.set_value(std::move(text)); });
    return answered.get();
}

// Runs `answer` and wraps its result in "data". A RequestError keeps its code and message; for any
// other std::exception the details go to the log and the client gets a fixed text.
std::string BackendService::Reply(std::string_view operation, const std::function<json()> &answer) {
    json reply;
    try {
        reply = {{"data", answer()}};
    } catch (const RequestError &e) {
        // A refused argument or write is what a broken or cheating client sends: said in the log, throttled.
        if (e.code == InvalidRequest && e.message.rfind("malformed JSON", 0) != 0)
            badRequests.Write(LogLevel::Warning,
                              "Backend: " + std::string(operation.substr(0, 64)) + " refused: " + e.message.substr(0, 200));
        reply = ErrorReply(e.code, e.message);
    } catch (const std::exception &e) {
        Log::Error("Backend: " + std::string(operation.substr(0, 64)) + " failed: " + e.what());
        reply = ErrorReply(InternalError, "the service could not complete the request");
    }
    // Invalid UTF-8 in a text is replaced instead of throwing, because an exception here would
    // come after the catches above and escape.
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

void BackendService::HandleAsync(std::string_view operation, std::string_view ticket, std::string_view body,
                                 Done done) {
    // Stays null unless the parse succeeds, and that is how the check after the lambda tells
    // whether to go on.
    json request;
    // Reply is used here for its error handling alone. When the body is readable, the text it
    // returns is dropped.
    std::string unreadable = Reply(operation, [&]() -> json {
        // An empty body counts as {}, so an operation without fields can be called with none.
        try {
            // Deep nesting would make copying and writing the record recurse without bound.
            request = body.empty() ? json::object() : json::parse(body, [](int depth, json::parse_event_t, json &) {
                // The parser reports depth 0 for the outermost value, so something at depth 32
                // passes and at 33 it throws, while the body is still being read. The RequestError
                // is no json::exception and passes the catch below.
                if (depth > MaxNesting)
                    Invalid("the request is nested too deeply");
                return true;
            });
        } catch (const json::exception &e) {
            // Every way a body can be unreadable, a number too large for a double (1e400) among them.
            badRequests.Write(LogLevel::Warning,
                              "Backend: " + std::string(operation.substr(0, 64)) + ": malformed request: " + e.what());
            // Reply looks for this "malformed JSON" prefix to avoid logging the same refusal
            // twice, so the two texts must be changed together.
            throw RequestError{InvalidRequest, std::string("malformed JSON: ") + e.what()};
        }
        if (!request.is_object())
            Invalid("the request must be a JSON object");
        return nullptr;
    });
    if (!request.is_object())
        return done(std::move(unreadable));

    // An operation added here needs its own case in DispatchWrite, whose last line treats whatever
    // is left as ExecuteFunction. In the same way, one added only to readOperations would be
    // answered with the server time.
    static constexpr std::string_view writeOperations[] = {Op::UpdateDisplayName, Op::UpdateUserData,
                                                           Op::UpdateStatistics,  Op::ExecuteFunction,
                                                           Op::OpenAdView,        Op::FinishAdView};
    static constexpr std::string_view readOperations[] = {
        Op::GetUserData,      Op::GetOtherUserData, Op::GetStatistics,   Op::GetLeaderboard,
        Op::GetLeaderboardAroundPlayer, Op::GetPlayerCombinedInfo, Op::GetUserInventory, Op::GetCatalogItems,
        Op::GetTitleData,     Op::GetTitleNews,     Op::GetServerTime};
    auto among = [&](const auto &list) { return std::find(std::begin(list), std::end(list), operation) != std::end(list); };
    if (operation == Op::LoginWithDeviceId)
        return Login(request, std::move(done));
    if (among(writeOperations)) {
        // The caller's views may be gone by the time the writer gets to this job, so the job owns
        // copies of the operation and the ticket, and the parsed request itself.
        writes.Post([this, operation = std::string(operation), ticket = std::string(ticket),
                     request = std::move(request), done = std::move(done)] {
            // The clock is read when the job runs, so a ticket that expires while the write is
            // queued no longer counts.
            done(Reply(operation, [&] { return DispatchWrite(operation, ticket, request, clock()); }));
        });
        return;
    }
    done(Reply(operation, [&]() -> json {
        // Thrown inside Reply, so an unknown name comes back as an ordinary error object. Only its
        // first 64 bytes are echoed.
        if (!among(readOperations))
            throw RequestError{UnknownOperation, "unknown operation '" + std::string(operation.substr(0, 64)) + "'"};
        return DispatchRead(operation, ticket, request, clock());
    }));
}

nlohmann::json BackendService::DispatchWrite(std::string_view operation, std::string_view ticket,
                                             const json &request, int64_t now) {
    // Whatever the call kept or undid, the ranking follows the store once its transaction has ended.
    struct Sync {
        BackendService *service;
        // A destructor, so it also runs when a handler throws. SyncRanking is noexcept to suit: an
        // exception leaving it during unwinding would end the process.
        ~Sync() { service->SyncRanking(); }
    } sync{this};
    // Checked on the writer, so that a ban takes effect between two calls.
    AccountRecord caller = Authenticate(store, ticket, now);
    if (operation == Op::UpdateDisplayName)
        return UpdateDisplayName(caller, request);
    if (operation == Op::UpdateUserData)
        return UpdateUserData(caller, request, now);
    if (operation == Op::UpdateStatistics)
        return UpdateStatistics(caller, request, now);
    // The ad service is kept beside the writer's calls, one at a time like them.
    if (operation == Op::OpenAdView)
        return OpenAdView(caller, request);
    if (operation == Op::FinishAdView)
        return FinishAdView(caller, request);
    return ExecuteFunction(caller, request, now);
}

nlohmann::json BackendService::DispatchRead(std::string_view operation, std::string_view ticket,
                                            const json &request, int64_t now) {
    // GetLeaderboard makes reads of its own and may wait for another request's load, so the
    // connection used to check the ticket is given back before it starts.
    if (operation == Op::GetLeaderboard || operation == Op::GetLeaderboardAroundPlayer) {
        AccountRecord caller = Read([&](BackendStore &reader) { return Authenticate(reader, ticket, now); });
        return GetLeaderboard(caller, operation, request);
    }
    // The ticket's account and the handler's data come from the same snapshot, so a ban committed
    // meanwhile does not fall between them.
    return Read([&](BackendStore &reader) -> json {
        AccountRecord caller = Authenticate(reader, ticket, now);
        if (operation == Op::GetUserData)
            return GetUserData(reader, caller, request);
        if (operation == Op::GetOtherUserData)
            return GetOtherUserData(reader, caller, request);
        if (operation == Op::GetStatistics)
            return GetStatistics(reader, caller, request);
        if (operation == Op::GetPlayerCombinedInfo)
            return GetPlayerCombinedInfo(reader, caller, request);
        if (operation == Op::GetUserInventory)
            return GetUserInventory(reader, caller);
        if (operation == Op::GetCatalogItems)
            return GetCatalogItems(reader);
        if (operation == Op::GetTitleData)
            return GetTitleData(reader, request);
        if (operation == Op::GetTitleNews)
            return GetTitleNews(reader, request);
        return {{"time", now}};
    });
}

// An unusable ticket and a banned account both give nullopt. A store failure is not turned into
// one; its exception goes on to the caller.
std::optional<std::string> BackendService::PlayerOfTicket(std::string_view ticket) {
    try {
        int64_t now = clock();
        return Read([&](BackendStore &reader) { return Authenticate(reader, ticket, now).playerId; });
    } catch (const RequestError &) {
        return std::nullopt;
    }
}

AccountRecord BackendService::Authenticate(BackendStore &from, std::string_view ticket, int64_t now) {
    // The session only leads to an account number. The account itself is read from the store for
    // each request, so a ban counts even while a ticket is still known.
    std::optional<int64_t> account = ticket.empty() ? std::nullopt : sessions.Find(std::string(ticket), now);
    std::optional<AccountRecord> record = account ? from.FindAccount(*account) : std::nullopt;
    // An empty ticket, an unknown one and one whose account is not in the store all get the same
    // answer.
    if (!record)
        throw RequestError{NotAuthenticated, "missing, expired or unknown session ticket; log in again"};
    if (record->banned)
        throw RequestError{AccountBanned, "this account is banned"};
    return *record;
}

void BackendService::Login(const json &request, Done done) {
    std::string deviceId;
    // `read` is set as the last step of the lookup. While it is false, `refused` holds the error
    // reply to send; otherwise that text is dropped.
    bool mayCreate = false, read = false;
    std::optional<AccountRecord> account;
    std::string refused = Reply(Op::LoginWithDeviceId, [&]() -> json {
        deviceId = Text(request, "deviceId", 128);
        auto create = request.find("createAccount");
        if (create != request.end() && !create->is_boolean())
            Invalid("field 'createAccount' must be true or false");
        // Without the field no account is made, so a client has to ask for one explicitly.
        mayCreate = create != request.end() && create->get<bool>();
        // A returning player only reads; the writer is needed for a new account alone.
        account = Read([&](BackendStore &reader) { return reader.FindAccountByDevice(deviceId); });
        if (!account && !mayCreate)
            throw RequestError{AccountNotFound, "no account for this device"};
        read = true;
        return nullptr;
    });
    if (!read)
        return done(std::move(refused));
    // Needs a Reply of its own, because LoginAnswer throws for a banned account.
    if (account)
        return done(Reply(Op::LoginWithDeviceId, [&] { return LoginAnswer(*account, false, clock()); }));
    writes.Post([this, deviceId = std::move(deviceId), done = std::move(done)] {
        done(Reply(Op::LoginWithDeviceId, [&] {
            int64_t now = clock();
            struct Sync {
                BackendService *service;
                ~Sync() { service->SyncRanking(); }
            } sync{this};
            // Another login of the same device may have made it meanwhile.
            std::optional<AccountRecord> made = store.FindAccountByDevice(deviceId);
            // Stays false when the second lookup finds an account, so of two simultaneous first
            // logins only the one that made it reports newlyCreated.
            bool created = false;
            if (!made) {
                // The account and whatever the setup writes for it are committed together. If the
                // setup throws, no half-prepared account remains and the device's next login
                // starts over.
                SqliteTransaction transaction(store.Database());
                made = store.CreateAccount(deviceId, now);
                if (functions.Setup()) {
                    ServerFunctionContext context(store, *made, now);
                    functions.Setup()(context);
                }
                transaction.Commit();
                created = true;
            }
            return LoginAnswer(*made, created, now);
        }));
    });
}

nlohmann::json BackendService::LoginAnswer(const AccountRecord &account, bool created, int64_t now) {
    // Checked before the ticket is issued below, so a banned account is not given a new session.
    if (account.banned)
        throw RequestError{AccountBanned, "this account is banned"};
    return {{"playerId", account.playerId},
            {"displayName", account.displayName},
            {"newlyCreated", created},
            {"sessionTicket", sessions.Issue(account.seq, now)}};
}

nlohmann::json BackendService::UpdateDisplayName(const AccountRecord &caller, const json &request) {
    // A UTF-8 character takes at most 4 bytes, so a name of the full length still gets through to
    // the exact count below. Anything longer than that in bytes is refused here already, as
    // InvalidRequest.
    std::string name = Text(request, "displayName", MaxDisplayNameLength * 4);
    size_t length = CodePoints(name);
    if (length < MinDisplayNameLength || length > MaxDisplayNameLength || HasControlCharacters(name))
        throw RequestError{InvalidDisplayName, "a display name holds " + std::to_string(MinDisplayNameLength) + " to " +
                                                   std::to_string(MaxDisplayNameLength) + " printable characters"};
    // Test and write follow each other on the writer, so no other request can take the name in
    // between. The column's UNIQUE would also stop a duplicate, but the client would then see
    // InternalError instead of NameNotAvailable.
    if (store.DisplayNameTaken(name, caller.seq))
        throw RequestError{NameNotAvailable, "this display name is taken"};
    store.SetDisplayName(caller.seq, name);
    return {{"displayName", name}};
}

nlohmann::json BackendService::UserDataJson(const std::map<std::string, UserDataRecord> &data) {
    // Made an object at once, so that a player without data gets {} and not null.
    json object = json::object();
    for (const auto &[key, record] : data)
        object[key] = {{"value", record.value}, {"public", record.isPublic}};
    return object;
}

nlohmann::json BackendService::GetUserData(BackendStore &reader, const AccountRecord &caller, const json &request) {
    // The false is `publicOnly`: owners see their private values too.
    return {{"data", UserDataJson(reader.UserData(caller.seq, TextList(request, "keys"), false))}};
}

AccountRecord BackendService::OtherPlayer(BackendStore &from, const json &request) {
    // Banned players are found as well, so a caller has to look at `banned` and withhold their
    // data itself.
    std::optional<AccountRecord> other = from.FindAccountByPlayer(Text(request, "playerId", 64));
    if (!other)
        throw RequestError{AccountNotFound, "no such player"};
    return *other;
}

nlohmann::json BackendService::GetOtherUserData(BackendStore &reader, const AccountRecord &caller,
                                                const json &request) {
    AccountRecord other = OtherPlayer(reader, request);
    // Players who ask for their own id here get their private values as well.
    bool publicOnly = other.seq != caller.seq;
    // A banned player's data is withheld, as if the account were gone.
    std::map<std::string, UserDataRecord> data;
    if (!other.banned)
        data = reader.UserData(other.seq, TextList(request, "keys"), publicOnly);
    return {{"playerId", other.playerId}, {"data", UserDataJson(data)}};
}

nlohmann::json BackendService::UpdateUserData(const AccountRecord &caller, const json &request, int64_t now) {
    const json &data = Field(request, "data");
    if (!data.is_object() || data.empty() || data.size() > MaxKeysPerRequest)
        Invalid("field 'data' must be an object of 1 to " + std::to_string(MaxKeysPerRequest) + " texts");
    // Values are private unless the request says otherwise, and one permission applies to all keys
    // it carries.
    bool isPublic = false;
    if (auto permission = request.find("permission"); permission != request.end()) {
        if (*permission == PublicPermission)
            isPublic = true;
        else if (*permission != PrivatePermission)
            Invalid("field 'permission' must be \"Public\" or \"Private\"");
    }
    // Every entry is checked before the transaction opens, so one bad key refuses the whole
    // request.
    for (const auto &[key, value] : data.items()) {
        if (clientWritableKeys && !clientWritableKeys->count(key))
            Invalid("user data '" + key.substr(0, MaxKeyLength) + "' is kept by the server");
        if (key.empty() || key.size() > MaxKeyLength)
            Invalid("a user data key holds 1 to " + std::to_string(MaxKeyLength) + " bytes");
        // An empty value is accepted, unlike an empty key.
        if (!value.is_string() || value.get_ref<const std::string &>().size() > MaxValueLength)
            Invalid("user data '" + key + "' must be a text of at most " + std::to_string(MaxValueLength) + " bytes");
    }
    // The write checks receive this map by reference, and what is stored is the map as they leave
    // it.
    std::map<std::string, std::string> values;
    for (const auto &[key, value] : data.items())
        values[key] = value.get<std::string>();
    // Opened before the checks run, so that anything a check writes through its context is kept or
    // dropped together with the values.
    SqliteTransaction transaction(store.Database());
    RunWriteChecks(functions.WriteChecks(), caller, now, values);
    for (const auto &[key, value] : values)
        store.SetUserData(caller.seq, key, value, isPublic, now);
    transaction.Commit();
    return json::object();
}

nlohmann::json BackendService::GetStatistics(BackendStore &reader, const AccountRecord &caller, const json &request) {
    return {{"statistics", StatisticsJson(reader.Statistics(caller.seq, TextList(request, "names")))}};
}

nlohmann::json BackendService::UpdateStatistics(const AccountRecord &caller, const json &request, int64_t now) {
    const json &list = Field(request, "statistics");
    if (!list.is_array() || list.empty() || list.size() > MaxKeysPerRequest)
        Invalid("field 'statistics' must be a list of 1 to " + std::to_string(MaxKeysPerRequest) + " entries");
    // A list and not a map: a name sent twice stays in twice and is written in the order sent, the
    // later value last.
    std::vector<std::pair<std::string, int>> values;
    for (const json &entry : list) {
        if (!entry.is_object())
            Invalid("a statistic is an object {\"name\", \"value\"}");
        // The range is enforced before the cast, so the cast cannot cut a value: 2147483648 is
        // refused, not stored as -2147483648.
        values.emplace_back(Text(entry, "name", MaxKeyLength),
                            static_cast<int>(Integer(entry, "value", INT32_MIN, INT32_MAX, std::nullopt)));
    }
    SqliteTransaction transaction(store.Database());
    RunWriteChecks(functions.StatisticsWriteChecks(), caller, now, values);
    for (const auto &[name, value] : values)
        store.SetStatistic(caller.seq, name, value);
    transaction.Commit();
    return json::object();
}

nlohmann::json BackendService::GetLeaderboard(const AccountRecord &caller, std::string_view operation,
                                              const json &request) {
    std::string statistic = Text(request, "statistic", MaxKeyLength);
    int count = static_cast<int>(Integer(request, "count", 1, MaxPageSize, std::nullopt));
    // The form around the player starts from the caller's own place, so `start` is not even looked
    // at there.
    int64_t start = operation == Op::GetLeaderboard ? Integer(request, "start", 0, INT32_MAX, 0) : 0;
    // Has to come before Page and Around, which answer from the in-memory ranking and do not go to
    // the store.
    EnsureRanked(statistic);
    std::vector<LeaderboardIndex::Entry> entries = operation == Op::GetLeaderboard
                                                       ? ranking.Page(statistic, start, count)
                                                       : ranking.Around(statistic, caller.seq, count);
    // The ranking knows only account numbers, so the names are fetched afterwards in one read.
    // That read is a later snapshot and may hold a newer name than the ranking's moment.
    std::vector<int64_t> accounts;
    for (const LeaderboardIndex::Entry &entry : entries)
        accounts.push_back(entry.account);
    std::map<int64_t, AccountRecord> names =
        accounts.empty() ? std::map<int64_t, AccountRecord>{}
                         : Read([&](BackendStore &reader) { return reader.Accounts(accounts); });
    return {{"entries", LeaderboardJson(entries, names)}};
}

void BackendService::EnsureRanked(const std::string &statistic) {
    if (ranking.Ready(statistic))
        return;
    // A name nobody holds ranks nobody, and costs no memory.
    if (!Read([&](BackendStore &reader) { return reader.StatisticExists(statistic); }))
        return;
    // When several requests want the same unloaded statistic, one gets a load number and reads the
    // store; the others get nullopt and wait for it to finish.
    std::optional<uint64_t> load = ranking.BeginLoad(statistic);
    if (!load)
        return ranking.WaitReady(statistic);
    try {
        // The snapshot is taken after the load was announced, so every later commit reaches the ranking.
        auto [values, banned] = Read([&](BackendStore &reader) {
            // Values and bans are read in one snapshot, so they fit each other.
            return std::pair(reader.StatisticValues(statistic), reader.BannedAccounts());
        });
        ranking.FinishLoad(statistic, *load, values, std::set<int64_t>(banned.begin(), banned.end()));
    } catch (...) {
        // Other requests may be waiting in WaitReady for this load, so it has to be ended on
        // failure as well.
        ranking.AbandonLoad(statistic, *load);
        throw;
    }
}

// The value an account should be ranked with; nullopt stands for no rank, as for a banned or
// missing account. Reads the writer's store, so it belongs on the writer.
std::optional<int> BackendService::RankedValue(int64_t account, const std::string &statistic) {
    std::optional<AccountRecord> record = store.FindAccount(account);
    if (!record || record->banned)
        return std::nullopt;
    return store.Statistic(account, statistic);
}

void BackendService::SyncRanking() noexcept {
    // The list says what was touched, not the new values. Those are read back from the store
    // below, so after a rollback an account is simply ranked with its old value again.
    BackendStore::Touched touched = store.TakeTouched();
    if (touched.Empty())
        return;
    try {
        // A statistic that is not loaded is skipped; EnsureRanked reads it whole from the store
        // when it is first asked for.
        for (const auto &[account, statistic] : touched.statistics)
            if (ranking.Has(statistic))
                ranking.Set(statistic, account, RankedValue(account, statistic));
        // A ban is not tied to one statistic, so the account is set again in each ranking.
        if (!touched.bans.empty())
            for (const std::string &statistic : ranking.Names())
                for (int64_t account : touched.bans)
                    ranking.Set(statistic, account, RankedValue(account, statistic));
    } catch (const std::exception &e) {
        // The store could not be read back: rank everything from the store again when next asked.
        Log::Error(std::string("Backend: the leaderboard could not follow a change and is loaded again: ") + e.what());
        ranking.Clear();
    }
}

nlohmann::json BackendService::GetPlayerCombinedInfo(BackendStore &reader, const AccountRecord &caller,
                                                     const json &request) {
    AccountRecord other = OtherPlayer(reader, request);
    std::map<std::string, UserDataRecord> data;
    std::map<std::string, int> statistics;
    // A banned player still answers with the id, but with empty name, data and statistics.
    if (!other.banned) {
        // The empty key list asks for all keys. Private ones are included only when callers ask
        // about themselves.
        data = reader.UserData(other.seq, {}, other.seq != caller.seq);
        statistics = reader.Statistics(other.seq, {});
    }
    return {{"playerId", other.playerId},
            {"displayName", other.banned ? std::string() : other.displayName},
            {"userData", UserDataJson(data)},
            {"statistics", StatisticsJson(statistics)}};
}

nlohmann::json BackendService::GetUserInventory(BackendStore &reader, const AccountRecord &caller) {
    // Items and balances are read in the snapshot that DispatchRead opened, so a purchase shows in
    // both or in neither.
    json items = json::array();
    for (const ItemRecord &item : reader.Items(caller.seq))
        items.push_back({{"instanceId", item.instanceId}, {"itemId", item.itemId}, {"customData", item.customData}});
    json currencies = json::array();
    for (const auto &[code, amount] : reader.Balances(caller.seq))
        currencies.push_back({{"code", code}, {"amount", amount}});
    return {{"items", items}, {"virtualCurrency", currencies}};
}

nlohmann::json BackendService::GetCatalogItems(BackendStore &reader) {
    json items = json::array();
    for (const CatalogRecord &item : reader.Catalog()) {
        // Starts as an object, so an item without prices is sent with {}.
        json prices = json::object();
        for (const auto &[code, amount] : item.prices)
            prices[code] = amount;
        items.push_back({{"itemId", item.itemId}, {"displayName", item.displayName}, {"prices", prices}});
    }
    return {{"items", items}};
}

nlohmann::json BackendService::GetTitleData(BackendStore &reader, const json &request) {
    // The values go out as the stored texts: a seeded JSON object reaches the client as a string
    // it has to parse.
    return {{"data", reader.TitleData(TextList(request, "keys"))}};
}

nlohmann::json BackendService::GetTitleNews(BackendStore &reader, const json &request) {
    json news = json::array();
    // Ten entries unless the request names a count, and MaxPageSize bounds what one request can
    // read.
    for (const NewsRecord &item : reader.News(static_cast<int>(Integer(request, "count", 1, MaxPageSize, 10))))
        news.push_back({{"title", item.title}, {"body", item.body}, {"date", item.date}});
    return {{"news", news}};
}

nlohmann::json BackendService::ExecuteFunction(const AccountRecord &caller, const json &request, int64_t now) {
    const json &nameField = Field(request, "name");
    // A name that is no text goes on as an empty one, so the check below covers both cases.
    std::string name = nameField.is_string() ? nameField.get<std::string>() : std::string();
    if (!ServerFunctionRegistry::ValidName(name))
        Invalid("field 'name' must be a function name");
    const ServerFunction *function = functions.Find(name);
    if (!function)
        throw RequestError{FunctionNotFound, "no server function '" + name + "'"};
    json arguments = request.contains("arguments") ? request["arguments"] : json();
    // Written out now, because the arguments are moved into `args` below and the event needs them
    // whether the call succeeds or fails.
    std::string recorded = arguments.dump(-1, ' ', false, json::error_handler_t::replace);
    // Cut by bytes, so a long record may end in the middle of the JSON.
    if (recorded.size() > MaxRecordedArguments)
        recorded.resize(MaxRecordedArguments);

    // Filled by the catch clauses and thrown at the very end, after the failed call has been
    // recorded. A call that succeeds returns from inside the try.
    RequestError failure{FunctionFailed, ""};
    try {
        FunctionArgs args(std::move(arguments));
        SqliteTransaction transaction(store.Database());
        // Sets the function's own writes apart from the event record: a refusal undoes them back
        // to this point, while the event below is still committed.
        store.Database().Execute("SAVEPOINT call");
        ServerFunctionContext context(store, caller, now, &services);
        json result = (*function)(context, args);
        // Ends in the std::exception catch below, so it undoes the call's writes and is answered
        // as FunctionFailed.
        if (!result.is_object())
            throw std::logic_error("the function answered no JSON object");
        if (context.Refused()) {
            // A refusal is a normal answer: the writes are undone, but result and logs still go to
            // the client. ROLLBACK TO keeps the savepoint, so the RELEASE below is needed in both
            // cases.
            store.Database().Execute("ROLLBACK TO call");
        } else if (!context.ChangedCurrencies().empty()) {
            // The balances after the call, so that a client shows what the server did, not what it asked for.
            json &balances = result["Currencies"] = json::object();
            for (const std::string &code : context.ChangedCurrencies())
                balances[code] = context.Balance(code);
        }
        store.Database().Execute("RELEASE call");
        // An absent or non-text messageValue is recorded as an empty outcome; failed calls are
        // recorded with a leading "error: " instead.
        std::string outcome = result.contains("messageValue") && result["messageValue"].is_string()
                                  ? result["messageValue"].get<std::string>()
                                  : std::string();
        store.RecordEvent(caller.seq, name, recorded, outcome, now);
        transaction.Commit();
        return {{"result", result}, {"logs", context.Logs()}};
    } catch (const FunctionArgumentError &e) {
        // The arguments were wrong, so the client is told why. Failures of the function itself are
        // told only as failed, with the reason in the log.
        failure = {InvalidRequest, name + ": " + e.what()};
    } catch (const SqliteError &) {
        // Recording the failure would need the store that has just failed, so this goes straight
        // to Reply and becomes an InternalError.
        throw;
    } catch (const std::exception &e) {
        Log::Error("Backend: server function " + name + " failed: " + e.what());
        failure = {FunctionFailed, name + " failed"};
    }
    // The call's own transaction is gone; the failure is still recorded.
    SqliteTransaction transaction(store.Database());
    store.RecordEvent(caller.seq, name, recorded, "error: " + failure.message, now);
    transaction.Commit();
    throw failure;
}

// A refusing check answers InvalidRequest; the caller's transaction then stores nothing.
template <class Checks, class Values>
void BackendService::RunWriteChecks(const Checks &checks, const AccountRecord &caller, int64_t now, Values &values) {
    if (checks.empty())
        return;
    ServerFunctionContext context(store, caller, now, &services);
    try {
        // The checks share one context and one set of values, in order, and the first to refuse
        // ends the loop. Any other exception is not caught here and keeps its own meaning in
        // Reply.
        for (const auto &check : checks)
            check(context, values);
    } catch (const FunctionArgumentError &e) {
        Invalid(e.what());
    }
}

nlohmann::json BackendService::OpenAdView(const AccountRecord &caller, const json &request) {
    // The ad service is optional; without one this operation and FinishAdView answer
    // ServiceUnavailable.
    if (!services.adService)
        throw RequestError{ServiceUnavailable, "no rewarded-video service runs beside this backend"};
    std::string placement = Text(request, "placement", MaxKeyLength);
    // Opened under the caller's player id, which FinishAdView passes again with the view's id.
    std::optional<AdService::View> view = services.adService->OpenView(caller.playerId, placement);
    if (!view)
        Invalid("no videos are served for the placement '" + placement + "'");
    return {{"viewId", view->id}, {"placement", view->placement}, {"seconds", view->seconds}};
}

nlohmann::json BackendService::FinishAdView(const AccountRecord &caller, const json &request) {
    if (!services.adService)
        throw RequestError{ServiceUnavailable, "no rewarded-video service runs beside this backend"};
    std::string viewId = Text(request, "viewId", AdService::MaxViewIdLength);
    // There is no default: a missing flag is refused, not taken as watched or skipped.
    auto watched = request.find("watched");
    if (watched == request.end() || !watched->is_boolean())
        Invalid("field 'watched' must be true or false");
    AdService::Finish finish = services.adService->FinishView(caller.playerId, viewId, watched->get<bool>());
    // Indexed by the number of the Finish value, so the order has to follow that enum, and a value
    // added there needs a name here or the index runs past the end.
    static const char *const names[] = {"completed", "tooEarly", "skipped", "unknown"};
    std::string outcome = names[static_cast<int>(finish)];
    // Completed and skipped views stay out of the log. All four outcomes are sent as ordinary
    // replies, not as errors.
    if (finish == AdService::Finish::TooEarly || finish == AdService::Finish::Unknown)
        Log::Warning("Backend: rewarded video " + viewId.substr(0, 64) + " of " + caller.playerId + ": " + outcome);
    return {{"completed", finish == AdService::Finish::Completed}, {"outcome", outcome}};
}
