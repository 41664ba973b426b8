/*
 * Runs the gift's timer on three user-data texts of whole seconds. Claim stores when the gift
 * became ready and when it was taken, and CheckTimeWrite later uses that pair as the window for
 * the client's own write, so a claim must store both.
 */
#include "DailyGift.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "ServerFunctionContext.h"

namespace {
std::optional<int64_t> Seconds(const std::string &text) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// An unreadable value counts as 0: the gift is ready.
int64_t Stored(ServerFunctionContext &context, const char *key) {
    std::optional<std::string> text = context.UserData(key);
    // The upper limit also keeps the sum in ReadyAt from overflowing.
    return std::clamp<int64_t>(text ? Seconds(*text).value_or(0) : 0, 0, INT32_MAX);
}

int64_t ReadyAt(ServerFunctionContext &context) {
    return Stored(context, DailyGift::TimeKey) + DailyGift::Interval;
}
} // namespace

bool DailyGift::Ready(ServerFunctionContext &context) {
    return context.Now() >= ReadyAt(context);
}

bool DailyGift::Claim(ServerFunctionContext &context) {
    // Must be read before TimeKey is overwritten. With 10000 stored, the gift is ready at 24400;
    // if it is taken at 30000, a later client write of 25000 is kept and the next gift comes at
    // 39400 instead of 44400.
    int64_t readyAt = ReadyAt(context);
    if (context.Now() < readyAt) {
        context.Log("the daily gift is ready at " + std::to_string(readyAt));
        return false;
    }
    context.SetUserData(ReadyKey, std::to_string(readyAt));
    context.SetUserData(ClaimedKey, std::to_string(context.Now()));
    context.SetUserData(TimeKey, std::to_string(context.Now()));
    return true;
}

void DailyGift::CheckTimeWrite(ServerFunctionContext &context, std::map<std::string, std::string> &data) {
    auto written = data.find(TimeKey);
    if (written == data.end())
        return;
    int64_t kept = Stored(context, TimeKey);
    std::optional<int64_t> sent = Seconds(written->second);
    // With no claim stored both bounds read as 0, and only the ClaimedKey test stops a sent 0 from
    // being kept.
    if (sent && *sent >= Stored(context, ReadyKey) && *sent <= Stored(context, ClaimedKey) &&
        context.UserData(ClaimedKey))
        kept = *sent;
    if (!sent || *sent != kept)
        context.Log(std::string(TimeKey) + " " + written->second.substr(0, 32) + " written, " + std::to_string(kept) +
                    " kept");
    written->second = std::to_string(kept);
}
