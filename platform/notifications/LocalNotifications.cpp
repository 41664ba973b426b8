/*
 * Keeps one in-memory list of notifications sorted by fire time, shared by all the functions here.
 * Schedule inserts in order, so TakeDue can cut the due ones off the front, and Poll passes them
 * to the callback. Now supplies the time for both scheduling and checking, so a replaced clock
 * affects both.
 */
#include "notifications/LocalNotifications.h"

#include <algorithm>
#include <chrono>

namespace {
struct State {
    std::vector<ScheduledNotification> scheduled;
    std::function<void(const ScheduledNotification &)> callback;
    std::function<double()> clock;
    int nextId = 1;
};

State &S() {
    static State state;
    return state;
}
} // namespace

int LocalNotifications::Schedule(double delaySeconds, const std::string &title, const std::string &message,
                                 Color accent, NotificationIcon icon) {
    // A negative delay counts as zero, making the notification due at once.
    ScheduledNotification n{S().nextId++, title, message, accent, icon, Now() + std::max(0.0, delaySeconds)};
    auto &list = S().scheduled;
    // Equal times keep scheduling order: with entries at 10 and 20, a new 10 goes between them.
    auto at = std::upper_bound(list.begin(), list.end(), n.fireTime,
                               [](double t, const ScheduledNotification &e) { return t < e.fireTime; });
    list.insert(at, n);
    return n.id;
}

void LocalNotifications::CancelAll() {
    S().scheduled.clear();
}

std::vector<ScheduledNotification> LocalNotifications::Scheduled() {
    return S().scheduled;
}

std::vector<ScheduledNotification> LocalNotifications::TakeDue() {
    auto &list = S().scheduled;
    double now = Now();
    auto end =
        std::find_if(list.begin(), list.end(), [now](const ScheduledNotification &n) { return n.fireTime > now; });
    std::vector<ScheduledNotification> due(list.begin(), end);
    list.erase(list.begin(), end);
    return due;
}

void LocalNotifications::SetDueCallback(std::function<void(const ScheduledNotification &)> callback) {
    S().callback = std::move(callback);
}

void LocalNotifications::Poll() {
    // Checked before TakeDue, which would remove the due entries from the list.
    if (!S().callback)
        return;
    // The loop walks a separate vector, so the callback can call Schedule or CancelAll without
    // invalidating it.
    for (const ScheduledNotification &n : TakeDue())
        S().callback(n);
}

double LocalNotifications::Now() {
    if (S().clock)
        return S().clock();
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

void LocalNotifications::SetClock(std::function<double()> clock) {
    S().clock = std::move(clock);
}

void LocalNotifications::Reset() {
    S() = State{};
}
