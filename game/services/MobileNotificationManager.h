#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "game/services/LocalNotification.h"

// Keeps the game's list of scheduled notifications by id in the local settings and hands them to the
// device's plug-in, which can only schedule one or cancel all: changing an entry cancels everything
// and schedules every future entry again.
class MobileNotificationManager : public Component {
public:
    static inline MobileNotificationManager *instance = nullptr;

    std::string serializedVersion = "v2";
    std::vector<LocalNotification> localNotifications;

    void Awake() override;
    void OnDestroy() override;

    void RegisterNotification(const std::string &uniqueID, double seconds, const std::string &title,
                              const std::string &message);
    void CancelNotification(const std::string &uniqueID);
    void ShiftTimeOfRegisteredNotification(const std::string &uniqueID, double shiftSeconds);
    void ReRegisterAllNotifications();
    void LoadListOfNotifications();
    void SaveListOfNotifications();

    static constexpr int64_t TicksPerSecond = 10000000;
    // Ticks of the device's local clock now.
    static int64_t NowTicks();
    // The ticks of a stored time; nullopt when the text is no tick count.
    static std::optional<int64_t> ParseTicks(const std::string &text);

private:
    std::string Key(const std::string &field) const;
    void Schedule(double delaySeconds, const LocalNotification &entry);
};
