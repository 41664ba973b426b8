#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Color.h"

// The small icons a notification can carry.
enum class NotificationIcon { Bell, Clock, Event, Heart, Message, Star };

struct ScheduledNotification {
    int id = 0;
    std::string title;
    std::string message;
    Color accent;
    NotificationIcon icon = NotificationIcon::Bell;
    double fireTime = 0.0; // Unix seconds
};

// The device's local notifications: the game schedules one after a delay or cancels them all. The
// schedule is kept until a notification is due; the desktop window asks for the due ones (or gets them
// through the callback of Poll) and shows them. Game thread only.
class LocalNotifications {
public:
    // Returns the new notification's id.
    static int Schedule(double delaySeconds, const std::string &title, const std::string &message, Color accent,
                        NotificationIcon icon);
    static void CancelAll();
    // Everything scheduled and not yet handed out, in fire-time order.
    static std::vector<ScheduledNotification> Scheduled();
    // The notifications whose time has come, oldest first; each is handed out once.
    static std::vector<ScheduledNotification> TakeDue();
    // Hands the due notifications to the callback set here (none: they wait for TakeDue).
    static void SetDueCallback(std::function<void(const ScheduledNotification &)> callback);
    static void Poll();

    // Unix seconds of the device clock; tests set their own.
    static double Now();
    static void SetClock(std::function<double()> clock);
    // Forgets the schedule, the callback and the clock (tests).
    static void Reset();
};
