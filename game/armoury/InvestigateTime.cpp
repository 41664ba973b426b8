/*
 * Starts a base gun's research as a chain of three backend requests, each sent from the answer to
 * the one before: fetch the server time, write it with the gun's id to the user data, then read
 * both back. The values read back, not the ones sent, go into StaticVariables and decide the
 * elapsed time. StableConnectionSecure is disarmed when a step succeeds and armed again before the
 * next request. The callbacks hold the manager and reach this object through its
 * InvestigateTimeClass member.
 */
#include "game/armoury/InvestigateTime.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "backend/Backend.h"
#include "engine/Log.h"
#include "game/account/ProfileText.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/ItemBasaGun.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "game/services/MobileNotificationManager.h"
#include "ui/Text.h"

namespace {
std::string Localized(const std::string &key) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
}

// The research state read back after the start; nothing, logged, when a key is missing or unreadable.
bool ReadBack(const UserDataMap &data) {
    auto time = data.find("TimeBasaGun");
    auto gun = data.find("InvestigateGun");
    if (time == data.end() || gun == data.end()) {
        Log::Error("Research start: the research state is missing from the user data");
        return false;
    }
    std::optional<long long> since = ProfileText::Long(time->second.value);
    if (!since) {
        Log::Error("Research start: 'TimeBasaGun' holds '" + time->second.value + "', not an integer");
        return false;
    }
    // Written only after both values have passed the checks, so a bad answer leaves the earlier
    // research state whole.
    StaticVariables::Time_Investigate_Gun = *since;
    StaticVariables::Time_Investigate_GunName = gun->second.value;
    return true;
}
} // namespace

void InvestigateTime::GetCloudTime() {
    // IndexItem later indexes timeOpen and ItemBasaGunCS, so an invalid kind ends here, before the
    // menu is put into its waiting state or a request is sent.
    GunCreateManager *manager = GunCreateManagerCS.get();
    if (!manager || !GunCreateManager::IsKind(manager->IndexItem))
        return;
    manager->StartSuccessful();
    StableConnectionSecure::Arm();
    Ref<GunCreateManager> owner(manager);
    // Shared by the time request and the read-back. It tests owner because the manager may be gone
    // when the error arrives.
    BackendClient::Failure failed = [owner](const BackendError &e) {
        if (owner)
            owner->OnLoginFailure(e);
    };
    Backend::Client().GetServerTime(
        [owner, failed](int64_t now) {
            InvestigateTime &self = owner->InvestigateTimeClass;
            // The same moment in two forms: secondsNow is written as text to the user data,
            // timeNow serves for the subtraction after the read-back.
            self.timeNow = std::chrono::sys_seconds{std::chrono::seconds{now}};
            self.secondsNow = now;
            StableConnectionSecure::Disarm();
            StableConnectionSecure::Arm();
            Backend::Client().UpdateUserData(
                {{"TimeBasaGun", std::to_string(self.secondsNow)}, {"InvestigateGun", owner->ID_item}},
                UserDataPermission::Private,
                [owner, failed] {
                    StableConnectionSecure::Disarm();
                    size_t k = static_cast<size_t>(owner->IndexItem);
                    // Registered once the write has succeeded, so a start that was not stored
                    // leaves no reminder behind.
                    if (MobileNotificationManager::instance)
                        MobileNotificationManager::instance->RegisterNotification(
                            "baseInvest", GunCreateManager::timeOpen[k], Localized("notification_baseInvest_title"),
                            Localized("notification_baseInvest_msg"));
                    StableConnectionSecure::Arm();
                    Backend::Client().GetUserData(
                        {"TimeBasaGun", "InvestigateGun"},
                        [owner](const UserDataMap &data) {
                            if (!ReadBack(data))
                                return;
                            Log::Info("Research started at " + std::to_string(StaticVariables::Time_Investigate_Gun) +
                                      " for " + StaticVariables::Time_Investigate_GunName);
                            // Server time of this start minus the stored start. It is 0 when the
                            // value just written comes back, as in 1700000000 - 1700000000; the
                            // clamp keeps any other difference within result_time's int.
                            long long elapsed = owner->InvestigateTimeClass.timeNow.time_since_epoch().count() -
                                                StaticVariables::Time_Investigate_Gun;
                            owner->result_time = static_cast<int>(std::clamp<long long>(elapsed, INT_MIN, INT_MAX));
                            StableConnectionSecure::Disarm();
                            SoundManagerUI::Play("20,0");
                            if (owner->EditMenuCS)
                                owner->EditMenuCS->ChoseBasaOpen(0);
                            int index = owner->IndexItem;
                            // A catalogue place may have no tile; the timer is then started with
                            // an empty text reference.
                            ItemBasaGun *tile = owner->ItemBasaGunCS[static_cast<size_t>(index)].get();
                            if (tile)
                                tile->ItemGunBasaControll(1);
                            owner->SendingSuccessful();
                            owner->StartLocalTimer(index, tile ? tile->time_text : Ref<Text>());
                        },
                        failed, owner->Guard());
                },
                [](const BackendError &) { Log::Error("Error update new player data"); }, owner->Guard());
        },
        failed, manager->Guard());
}
