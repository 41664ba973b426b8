/*
 * Turns each typed call into an operation name and a JSON body, sends them with the session ticket
 * through Transmit, and turns the reply text back into a typed result. The public methods supply
 * only a body and a decoder; the Request template does the parsing, error handling and delivery
 * for them. Callbacks are posted to MainThreadQueue with the caller's guard, not run inside the
 * reply. Login stores the ticket and player id under a mutex, and a request sent before that reply
 * is decoded carries the earlier ticket, or an empty one.
 */
#include "BackendClient.h"

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

using nlohmann::json;
namespace Op = BackendProtocol::Op;

namespace {
// An empty list becomes [], not null.
json Strings(const std::vector<std::string> &list) {
    return json(list);
}

// Expects an object such as {"level": {"value": "3", "public": true}}, which gives "level" the
// value "3" with Public permission. As in the other decoders here, a missing or mistyped field
// throws a JSON exception, which Request turns into a BadReply error.
UserDataMap DecodeUserData(const json &data) {
    UserDataMap map;
    for (const auto &[key, entry] : data.items())
        map[key] = {entry.at("value").get<std::string>(),
                    entry.at("public").get<bool>() ? UserDataPermission::Public : UserDataPermission::Private};
    return map;
}

std::vector<StatisticValue> DecodeStatistics(const json &list) {
    std::vector<StatisticValue> statistics;
    for (const json &entry : list)
        statistics.push_back({entry.at("name").get<std::string>(), entry.at("value").get<int>()});
    return statistics;
}

std::vector<LeaderboardEntry> DecodeLeaderboard(const json &data) {
    std::vector<LeaderboardEntry> entries;
    for (const json &entry : data.at("entries"))
        entries.push_back({entry.at("position").get<int>(), entry.at("playerId").get<std::string>(),
                           entry.at("displayName").get<std::string>(), entry.at("value").get<int>()});
    return entries;
}

// An error object that lacks one of these fields throws as well, so the caller gets BadReply in
// place of the half-read error.
BackendError ErrorFrom(const json &error) {
    BackendError result;
    result.code = error.at("code").get<int>();
    result.name = error.at("name").get<std::string>();
    result.message = error.at("message").get<std::string>();
    return result;
}

BackendError BadReply(const std::string &why) {
    return {BackendProtocol::BadReply, std::string(BackendProtocol::ErrorName(BackendProtocol::BadReply)),
            "unreadable answer from the backend: " + why};
}
} // namespace

// Builds the text {"error": {"code": ..., "name": ..., "message": ...}} that Request recognises as
// a failure, so a Transmit can report its own errors through the normal reply path. Invalid UTF-8
// in the message is replaced, not thrown on.
std::string BackendClient::ErrorReply(int code, const std::string &message) {
    return json{
        {"error", {{"code", code}, {"name", std::string(BackendProtocol::ErrorName(code))}, {"message", message}}}}
        .dump(-1, ' ', false, json::error_handler_t::replace);
}

// Returns a copy made under the lock, because the login decoder writes the ticket on whichever
// thread runs the reply.
std::string BackendClient::Ticket() const {
    std::lock_guard lock(sessionMutex);
    return ticket;
}

bool BackendClient::IsLoggedIn() const {
    std::lock_guard lock(sessionMutex);
    return !ticket.empty();
}

std::string BackendClient::PlayerId() const {
    std::lock_guard lock(sessionMutex);
    return playerId;
}

// The path every call takes. T is what decode makes of the reply's "data"; a reply with an "error"
// member never reaches decode. At most one of the two callbacks is posted for a reply, and an
// empty one is skipped.
template <class T>
void BackendClient::Request(std::string_view operation, const json &body, std::function<T(const json &)> decode,
                            Success<T> onSuccess, Failure onError, LifeGuard guard) {
    // Read once before sending, so success and failure are delivered with the same delay.
    double delay = CallbackDelay();
    // An owned copy, since the reply may come after the view's text is gone.
    std::string op(operation);
    // Everything the reply needs is captured by value, because it may run after this function has
    // returned.
    Transmit(operation, Ticket(), body.dump(-1, ' ', false, json::error_handler_t::replace),
             [decode = std::move(decode), onSuccess = std::move(onSuccess), onError = std::move(onError),
              guard = std::move(guard), delay, op](const std::string &text) {
                 BackendError error;
                 // Parsing, reading the error and decoding share one try, so any malformed part
                 // ends as a single kind of failure. Only JSON exceptions are caught: a decoder
                 // that refuses a reply has to throw one of those.
                 try {
                     json reply = json::parse(text);
                     if (reply.contains("error")) {
                         error = ErrorFrom(reply.at("error"));
                     } else {
                         // Decoding runs even without a success callback, so its side effects (the
                         // stored login) still happen and a bad reply still reaches onError.
                         T value = decode(reply.at("data"));
                         if (onSuccess)
                             MainThreadQueue::Post([onSuccess, value = std::move(value)] { onSuccess(value); }, guard,
                                                   delay);
                         // Leaves before the error delivery below, which both kinds of failure
                         // share.
                         return;
                     }
                 } catch (const json::exception &e) {
                     error = BadReply(e.what());
                     // Only unreadable replies are logged here; an error the backend reports goes
                     // to the callback alone.
                     Log::Warning("Backend: " + op + ": " + error.message);
                 }
                 if (onError)
                     MainThreadQueue::Post([onError, error] { onError(error); }, guard, delay);
             });
}

// For operations with no result to hand over. The decoder ignores its argument, yet the reply must
// still have a "data" member: a bare {} is reported as BadReply.
void BackendClient::Request(std::string_view operation, const json &body, Done onSuccess, Failure onError,
                            LifeGuard guard) {
    // An empty Done becomes an empty Success. Wrapping it would make a callable that looks set and
    // throws when called.
    Request<bool>(
        operation, body, [](const json &) { return true; },
        onSuccess ? Success<bool>([onSuccess](const bool &) { onSuccess(); }) : Success<bool>(), std::move(onError),
        std::move(guard));
}

// The decoder keeps a plain pointer to this client, so the client must live until the reply has
// been handled.
void BackendClient::LoginWithDeviceId(const std::string &deviceId, bool createAccount, Success<LoginResult> onSuccess,
                                      Failure onError, LifeGuard guard) {
    Request<LoginResult>(
        Op::LoginWithDeviceId, {{"deviceId", deviceId}, {"createAccount", createAccount}},
        [this](const json &data) {
            // The result's fields are read before the session is touched, and the ticket is read
            // before it is assigned, so a reply missing any of them leaves the previous session
            // whole.
            LoginResult result{data.at("playerId").get<std::string>(), data.at("displayName").get<std::string>(),
                               data.at("newlyCreated").get<bool>()};
            // The session is stored while decoding, before onSuccess is posted, so requests made
            // in that callback already carry the new ticket. It is stored even when the callback
            // is empty. A failed login leaves the old session in place.
            std::lock_guard lock(sessionMutex);
            ticket = data.at("sessionTicket").get<std::string>();
            playerId = result.playerId;
            return result;
        },
        std::move(onSuccess), std::move(onError), std::move(guard));
}

// The callback gets the name in the backend's answer, not the argument.
void BackendClient::UpdateDisplayName(const std::string &displayName, Success<std::string> onSuccess, Failure onError,
                                      LifeGuard guard) {
    Request<std::string>(
        Op::UpdateDisplayName, {{"displayName", displayName}},
        [](const json &data) { return data.at("displayName").get<std::string>(); }, std::move(onSuccess),
        std::move(onError), std::move(guard));
}

// The reply nests two members of the same name: Request takes the outer "data" and the decoder the
// inner one, as in {"data": {"data": {"level": ...}}}.
void BackendClient::GetUserData(const std::vector<std::string> &keys, Success<UserDataMap> onSuccess, Failure onError,
                                LifeGuard guard) {
    Request<UserDataMap>(
        Op::GetUserData, {{"keys", Strings(keys)}}, [](const json &data) { return DecodeUserData(data.at("data")); },
        std::move(onSuccess), std::move(onError), std::move(guard));
}

void BackendClient::GetOtherUserData(const std::string &otherPlayerId, const std::vector<std::string> &keys,
                                     Success<UserDataMap> onSuccess, Failure onError, LifeGuard guard) {
    Request<UserDataMap>(
        Op::GetOtherUserData, {{"playerId", otherPlayerId}, {"keys", Strings(keys)}},
        [](const json &data) { return DecodeUserData(data.at("data")); }, std::move(onSuccess), std::move(onError),
        std::move(guard));
}

// One permission covers every key in the call, so public and private values need separate calls.
// Anything but Public is sent as private.
void BackendClient::UpdateUserData(const std::map<std::string, std::string> &data, UserDataPermission permission,
                                   Done onSuccess, Failure onError, LifeGuard guard) {
    std::string_view level = permission == UserDataPermission::Public ? BackendProtocol::PublicPermission
                                                                      : BackendProtocol::PrivatePermission;
    Request(Op::UpdateUserData, {{"data", data}, {"permission", level}}, std::move(onSuccess), std::move(onError),
            std::move(guard));
}

// Entries keep the order of the reply, which is not matched against the names asked for; look
// values up by name, not by index.
void BackendClient::GetStatistics(const std::vector<std::string> &names, Success<std::vector<StatisticValue>> onSuccess,
                                  Failure onError, LifeGuard guard) {
    Request<std::vector<StatisticValue>>(
        Op::GetStatistics, {{"names", Strings(names)}},
        [](const json &data) { return DecodeStatistics(data.at("statistics")); }, std::move(onSuccess),
        std::move(onError), std::move(guard));
}

void BackendClient::UpdateStatistics(const std::vector<StatisticValue> &statistics, Done onSuccess, Failure onError,
                                     LifeGuard guard) {
    // Starts as an array so that an empty list is sent as [], not null.
    json list = json::array();
    for (const StatisticValue &statistic : statistics)
        list.push_back({{"name", statistic.name}, {"value", statistic.value}});
    Request(Op::UpdateStatistics, {{"statistics", list}}, std::move(onSuccess), std::move(onError), std::move(guard));
}

// The start and count go out unchecked. The decoder is passed as it is, because it picks "entries"
// out of the data itself.
void BackendClient::GetLeaderboard(const std::string &statistic, int start, int count,
                                   Success<std::vector<LeaderboardEntry>> onSuccess, Failure onError, LifeGuard guard) {
    Request<std::vector<LeaderboardEntry>>(
        Op::GetLeaderboard, {{"statistic", statistic}, {"start", start}, {"count", count}}, DecodeLeaderboard,
        std::move(onSuccess), std::move(onError), std::move(guard));
}

// Takes no start: where the player stands has to be read from the position in each entry.
void BackendClient::GetLeaderboardAroundPlayer(const std::string &statistic, int count,
                                               Success<std::vector<LeaderboardEntry>> onSuccess, Failure onError,
                                               LifeGuard guard) {
    Request<std::vector<LeaderboardEntry>>(Op::GetLeaderboardAroundPlayer, {{"statistic", statistic}, {"count", count}},
                                           DecodeLeaderboard, std::move(onSuccess), std::move(onError),
                                           std::move(guard));
}

// Both sections go through the decoders used by the single requests. All four members are
// required, so one missing section fails the whole call.
void BackendClient::GetPlayerCombinedInfo(const std::string &otherPlayerId, Success<PlayerCombinedInfo> onSuccess,
                                          Failure onError, LifeGuard guard) {
    Request<PlayerCombinedInfo>(
        Op::GetPlayerCombinedInfo, {{"playerId", otherPlayerId}},
        [](const json &data) {
            return PlayerCombinedInfo{data.at("playerId").get<std::string>(), data.at("displayName").get<std::string>(),
                                      DecodeUserData(data.at("userData")), DecodeStatistics(data.at("statistics"))};
        },
        std::move(onSuccess), std::move(onError), std::move(guard));
}

void BackendClient::GetUserInventory(Success<InventoryResult> onSuccess, Failure onError, LifeGuard guard) {
    // With no arguments the body is an explicit empty object; a default JSON value would be sent
    // as null.
    Request<InventoryResult>(
        Op::GetUserInventory, json::object(),
        [](const json &data) {
            InventoryResult result;
            // One malformed item fails the whole inventory, so a caller never receives a partial
            // list.
            for (const json &item : data.at("items"))
                result.items.push_back({item.at("instanceId").get<std::string>(), item.at("itemId").get<std::string>(),
                                        item.at("customData").get<std::map<std::string, std::string>>()});
            // Balances arrive as an array of code and amount pairs and keep that order; a repeated
            // code would stay as two entries.
            for (const json &balance : data.at("virtualCurrency"))
                result.virtualCurrency.push_back(
                    {balance.at("code").get<std::string>(), balance.at("amount").get<int>()});
            return result;
        },
        std::move(onSuccess), std::move(onError), std::move(guard));
}

void BackendClient::GetCatalogItems(Success<std::vector<CatalogItem>> onSuccess, Failure onError, LifeGuard guard) {
    Request<std::vector<CatalogItem>>(
        Op::GetCatalogItems, json::object(),
        [](const json &data) {
            std::vector<CatalogItem> items;
            // Prices come as an object of whole numbers by string key, so an item without a price
            // still needs an empty object.
            for (const json &item : data.at("items"))
                items.push_back({item.at("itemId").get<std::string>(), item.at("displayName").get<std::string>(),
                                 item.at("prices").get<std::map<std::string, int>>()});
            return items;
        },
        std::move(onSuccess), std::move(onError), std::move(guard));
}

// Each value must be a JSON string: {"limit": "5"} decodes, while {"limit": 5} ends as BadReply.
void BackendClient::GetTitleData(const std::vector<std::string> &keys,
                                 Success<std::map<std::string, std::string>> onSuccess, Failure onError,
                                 LifeGuard guard) {
    Request<std::map<std::string, std::string>>(
        Op::GetTitleData, {{"keys", Strings(keys)}},
        [](const json &data) { return data.at("data").get<std::map<std::string, std::string>>(); },
        std::move(onSuccess), std::move(onError), std::move(guard));
}

void BackendClient::GetTitleNews(int count, Success<std::vector<TitleNewsItem>> onSuccess, Failure onError,
                                 LifeGuard guard) {
    Request<std::vector<TitleNewsItem>>(
        Op::GetTitleNews, {{"count", count}},
        [](const json &data) {
            std::vector<TitleNewsItem> news;
            // The date is read as a 64-bit integer, so a date written as text fails the call.
            for (const json &item : data.at("news"))
                news.push_back({item.at("title").get<std::string>(), item.at("body").get<std::string>(),
                                item.at("date").get<int64_t>()});
            return news;
        },
        std::move(onSuccess), std::move(onError), std::move(guard));
}

// The number is passed on as received, with no conversion of unit or time zone.
void BackendClient::GetServerTime(Success<int64_t> onSuccess, Failure onError, LifeGuard guard) {
    Request<int64_t>(
        Op::GetServerTime, json::object(), [](const json &data) { return data.at("time").get<int64_t>(); },
        std::move(onSuccess), std::move(onError), std::move(guard));
}

// A reply that decodes means the call itself went through; what the function decided is inside the
// result object, which the caller must read.
void BackendClient::ExecuteFunction(const std::string &name, const json &arguments, Success<FunctionResult> onSuccess,
                                    Failure onError, LifeGuard guard) {
    Request<FunctionResult>(
        Op::ExecuteFunction, {{"name", name}, {"arguments", arguments}},
        [](const json &data) {
            const json &result = data.at("result");
            // A null, array or plain value is refused here, so callers can look up members without
            // checking the type. It throws the library's own exception type because that is what
            // Request catches and reports as BadReply.
            if (!result.is_object())
                throw json::type_error::create(302, "the function result is no object", &result);
            return FunctionResult{result, data.at("logs").get<std::vector<std::string>>()};
        },
        std::move(onSuccess), std::move(onError), std::move(guard));
}

// Keep the viewId from the answer: FinishAdView needs it to name the view it closes.
void BackendClient::OpenAdView(const std::string &placement, Success<AdView> onSuccess, Failure onError,
                               LifeGuard guard) {
    Request<AdView>(
        Op::OpenAdView, {{"placement", placement}},
        [](const json &data) {
            return AdView{data.at("viewId").get<std::string>(), data.at("placement").get<std::string>(),
                          data.at("seconds").get<double>()};
        },
        std::move(onSuccess), std::move(onError), std::move(guard));
}

// The callback's bool is the backend's "completed", which need not equal the watched flag sent. A
// refusal given that way arrives through onSuccess with false, not through onError.
void BackendClient::FinishAdView(const std::string &viewId, bool watched, Success<bool> onSuccess, Failure onError,
                                 LifeGuard guard) {
    Request<bool>(
        Op::FinishAdView, {{"viewId", viewId}, {"watched", watched}},
        [](const json &data) { return data.at("completed").get<bool>(); }, std::move(onSuccess), std::move(onError),
        std::move(guard));
}
