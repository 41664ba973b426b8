#pragma once
// The wire protocol between the backend client and the backend service, shared by both transports.
//
// A request is an operation name and a JSON object; every operation but login also carries the session
// ticket (over HTTP in the header below, never in the body). The answer is a JSON object holding either
// "data" (the operation's result) or "error" {"code", "name", "message"}.
//
// Over HTTP: POST /api/<operation>, body = the request object, answer = the reply object with status 200
// for every answer the service gives (errors included); any other status is a transport failure.
#include <string_view>

namespace BackendProtocol {

inline constexpr std::string_view TicketHeader = "X-Session-Ticket";
inline constexpr std::string_view PathPrefix = "/api/";

namespace Op {
inline constexpr std::string_view LoginWithDeviceId = "LoginWithDeviceId";
inline constexpr std::string_view UpdateDisplayName = "UpdateDisplayName";
inline constexpr std::string_view GetUserData = "GetUserData";
inline constexpr std::string_view GetOtherUserData = "GetOtherUserData";
inline constexpr std::string_view UpdateUserData = "UpdateUserData";
inline constexpr std::string_view GetStatistics = "GetStatistics";
inline constexpr std::string_view UpdateStatistics = "UpdateStatistics";
inline constexpr std::string_view GetLeaderboard = "GetLeaderboard";
inline constexpr std::string_view GetLeaderboardAroundPlayer = "GetLeaderboardAroundPlayer";
inline constexpr std::string_view GetPlayerCombinedInfo = "GetPlayerCombinedInfo";
inline constexpr std::string_view GetUserInventory = "GetUserInventory";
inline constexpr std::string_view GetCatalogItems = "GetCatalogItems";
inline constexpr std::string_view GetTitleData = "GetTitleData";
inline constexpr std::string_view GetTitleNews = "GetTitleNews";
inline constexpr std::string_view GetServerTime = "GetServerTime";
inline constexpr std::string_view ExecuteFunction = "ExecuteFunction";
// The rewarded-video service beside the backend: a show opens a view, its end (or skip) finishes it.
inline constexpr std::string_view OpenAdView = "OpenAdView";
inline constexpr std::string_view FinishAdView = "FinishAdView";
} // namespace Op

// Error codes. 1002 and 1058 are the ones the game reacts to; codes below 1000 come from the client side.
enum ErrorCode : int {
    ConnectionFailed = 2,
    ServiceUnavailable = 3,
    BadReply = 4,
    InvalidRequest = 1000,
    AccountNotFound = 1001,
    AccountBanned = 1002,
    NotAuthenticated = 1003,
    UnknownOperation = 1004,
    FunctionNotFound = 1005,
    FunctionFailed = 1006,
    InternalError = 1007,
    InvalidDisplayName = 1008,
    NameNotAvailable = 1058,
};

constexpr std::string_view ErrorName(int code) {
    switch (code) {
    case ConnectionFailed:
        return "ConnectionFailed";
    case ServiceUnavailable:
        return "ServiceUnavailable";
    case BadReply:
        return "BadReply";
    case InvalidRequest:
        return "InvalidRequest";
    case AccountNotFound:
        return "AccountNotFound";
    case AccountBanned:
        return "AccountBanned";
    case NotAuthenticated:
        return "NotAuthenticated";
    case UnknownOperation:
        return "UnknownOperation";
    case FunctionNotFound:
        return "FunctionNotFound";
    case FunctionFailed:
        return "FunctionFailed";
    case InternalError:
        return "InternalError";
    case InvalidDisplayName:
        return "InvalidDisplayName";
    case NameNotAvailable:
        return "NameNotAvailable";
    default:
        return "Unknown";
    }
}

inline constexpr std::string_view PublicPermission = "Public";
inline constexpr std::string_view PrivatePermission = "Private";

// The nine virtual currencies, in the order every balance list uses.
inline constexpr std::string_view CurrencyCodes[] = {"B1", "B2", "B3", "B4", "B5", "B6", "GL", "GO", "PA"};

} // namespace BackendProtocol

// Who may read a user-data value: its owner only, or every player.
enum class UserDataPermission { Private, Public };
