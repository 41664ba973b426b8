#pragma once
#include <cstdint>
#include <map>
#include <string>

class ServerFunctionContext;

// The daily gift, timed by the server alone. "TimeGiftDay" is the moment from which the wait is counted; the
// gift is ready `Interval` seconds later and taking it (gold, or a gift gun) moves "TimeGiftDay" to the
// server's now. The client then writes "TimeGiftDay" itself with the moment its countdown stopped: the server
// keeps that write only when it lies between the moment the gift taken last became ready and the moment it
// was taken (so the next wait may start earlier, as the client counts it); any other value is replaced by
// the server's.
class DailyGift {
public:
    static constexpr int64_t Interval = 14400;

    static bool Ready(ServerFunctionContext &context);
    // Takes the gift when it is ready: false, and nothing written, when it is not.
    static bool Claim(ServerFunctionContext &context);
    // The user-data write check for "TimeGiftDay".
    static void CheckTimeWrite(ServerFunctionContext &context, std::map<std::string, std::string> &data);

    static constexpr const char *TimeKey = "TimeGiftDay";
    static constexpr const char *ClaimedKey = "giftClaimedAt";
    static constexpr const char *ReadyKey = "giftReadyAt";
};
