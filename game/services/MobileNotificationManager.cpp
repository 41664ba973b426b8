/*
 * Keeps one list of notifications in step in three places: in memory, in PlayerPrefs and in the
 * device's schedule. Awake loads the list, and each change edits it, saves it and then updates the
 * schedule. Times are stored as absolute local-clock ticks in decimal text, and the delay is
 * worked out afresh from NowTicks whenever entries are scheduled again.
 */
#include "game/services/MobileNotificationManager.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "engine/Color.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Singleton.h"
#include "notifications/LocalNotifications.h"

namespace {
// Ticks from 1 January of year 1 to 1 January 1970.
constexpr int64_t UnixEpochTicks = 621355968000000000LL;
const Color Accent(0.0f, 0.6f, 1.0f, 1.0f);
} // namespace

void MobileNotificationManager::Awake() {
    // The stored list is loaded only by the component whose claim on the instance succeeds.
    if (ClaimPersistentInstance(instance, this))
        LoadListOfNotifications();
}

void MobileNotificationManager::OnDestroy() {
    ReleaseInstance(instance, this);
}

int64_t MobileNotificationManager::NowTicks() {
    double now = LocalNotifications::Now();
    // localtime_r needs whole seconds; the fraction stays in `now` and enters the result below.
    std::time_t whole = static_cast<std::time_t>(std::floor(now));
    std::tm local{};
    localtime_r(&whole, &local);
    // Adding the zone's offset moves UTC to the local clock. At Unix time 0 in a zone one hour
    // ahead, the offset of 3600 s adds 36000000000 ticks, giving 621356004000000000.
    return UnixEpochTicks + static_cast<int64_t>(std::llround((now + local.tm_gmtoff) * TicksPerSecond));
}

std::optional<int64_t> MobileNotificationManager::ParseTicks(const std::string &text) {
    int64_t ticks = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // The complete text must be one number that fits 64 bits: empty text, "12x" and an overflowing
    // number all give nullopt.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return ticks;
}

// Key("title_0") gives "notifications_v2_title_0". Another serializedVersion reads and writes
// separate keys, so entries stored under the old one are no longer found.
std::string MobileNotificationManager::Key(const std::string &field) const {
    return "notifications_" + serializedVersion + "_" + field;
}

void MobileNotificationManager::Schedule(double delaySeconds, const LocalNotification &entry) {
    LocalNotifications::Schedule(delaySeconds, entry.title, entry.message, Accent, NotificationIcon::Event);
}

// Starts from an empty list, so loading twice does not double the entries. Entries that are due or
// unreadable are left out in memory only; the stored copy changes at the next save.
void MobileNotificationManager::LoadListOfNotifications() {
    localNotifications.clear();
    int amount = PlayerPrefs::GetInt(Key("Amount"), 0);
    int64_t now = NowTicks();
    for (int i = 0; i < amount; ++i) {
        std::string index = std::to_string(i);
        LocalNotification entry{
            PlayerPrefs::GetString(Key("title_" + index)), PlayerPrefs::GetString(Key("message_" + index)),
            PlayerPrefs::GetString(Key("time_" + index)), PlayerPrefs::GetString(Key("uniqueID_" + index))};
        std::optional<int64_t> ticks = ParseTicks(entry.time);
        if (!ticks) {
            Log::Warning("Notification " + index + " has no readable time and is dropped");
            continue;
        }
        if (*ticks > now)
            localNotifications.push_back(entry);
    }
}

// Amount limits what is read back, so keys left from a longer list do no harm: after going from
// three entries to two, title_2 is still stored but not loaded.
void MobileNotificationManager::SaveListOfNotifications() {
    PlayerPrefs::SetInt(Key("Amount"), static_cast<int>(localNotifications.size()));
    for (size_t i = 0; i < localNotifications.size(); ++i) {
        std::string index = std::to_string(i);
        const LocalNotification &entry = localNotifications[i];
        PlayerPrefs::SetString(Key("title_" + index), entry.title);
        PlayerPrefs::SetString(Key("message_" + index), entry.message);
        PlayerPrefs::SetString(Key("time_" + index), entry.time);
        PlayerPrefs::SetString(Key("uniqueID_" + index), entry.uniqueID);
    }
    PlayerPrefs::Save();
}

// Expects the device's schedule to have been cancelled first, otherwise pending entries would be
// scheduled a second time. Entries whose time has passed are skipped but remain in the list.
void MobileNotificationManager::ReRegisterAllNotifications() {
    int64_t now = NowTicks();
    for (const LocalNotification &entry : localNotifications) {
        std::optional<int64_t> ticks = ParseTicks(entry.time);
        // The tick difference becomes a delay in seconds: 50000000 ticks ahead gives 5.0.
        if (ticks && *ticks > now)
            Schedule(static_cast<double>(*ticks - now) / TicksPerSecond, entry);
    }
}

// The id acts as the key: a known id gets the new text and time, an unknown one is appended.
// `seconds` counts from now, so 1.5 adds 15000000 ticks.
void MobileNotificationManager::RegisterNotification(const std::string &uniqueID, double seconds,
                                                     const std::string &title, const std::string &message) {
    std::string time = std::to_string(NowTicks() + static_cast<int64_t>(std::llround(seconds * TicksPerSecond)));
    bool replaced = false;
    for (LocalNotification &entry : localNotifications)
        if (entry.uniqueID == uniqueID) {
            entry.title = title;
            entry.message = message;
            entry.time = time;
            replaced = true;
        }
    if (replaced) {
        SaveListOfNotifications();
        // A single pending notification cannot be withdrawn, so the old version goes only by
        // cancelling all and scheduling the list again.
        LocalNotifications::CancelAll();
        ReRegisterAllNotifications();
        return;
    }
    localNotifications.push_back({title, message, time, uniqueID});
    SaveListOfNotifications();
    // A new entry leaves the others as they are, so one Schedule is enough here.
    Schedule(seconds, localNotifications.back());
}

void MobileNotificationManager::CancelNotification(const std::string &uniqueID) {
    for (auto it = localNotifications.begin(); it != localNotifications.end(); ++it)
        if (it->uniqueID == uniqueID) {
            localNotifications.erase(it);
            // erase invalidates the iterator, so the loop must stop here; one entry at most is
            // removed. An unknown id removes nothing, yet the list is still saved and scheduled
            // again.
            break;
        }
    SaveListOfNotifications();
    LocalNotifications::CancelAll();
    ReRegisterAllNotifications();
}

void MobileNotificationManager::ShiftTimeOfRegisteredNotification(const std::string &uniqueID, double shiftSeconds) {
    bool changed = false;
    for (LocalNotification &entry : localNotifications) {
        std::optional<int64_t> ticks = entry.uniqueID == uniqueID ? ParseTicks(entry.time) : std::nullopt;
        if (!ticks)
            continue;
        // A positive shift brings the notification forward: 60 seconds takes 600000000 ticks off
        // its time.
        entry.time = std::to_string(*ticks - static_cast<int64_t>(std::llround(shiftSeconds * TicksPerSecond)));
        changed = true;
    }
    SaveListOfNotifications();
    // Without a matching entry that has a readable time, the device's schedule is left untouched.
    if (changed) {
        LocalNotifications::CancelAll();
        ReRegisterAllNotifications();
    }
}
