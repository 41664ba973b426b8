/*
 * Sends one request that names both the gun to take off and the gun to put on, then has the edit
 * screen reload its slots from the backend. The local slot flags are not changed here.
 */
#include "game/account/UpdateDataGun.h"

#include "backend/Backend.h"
#include "engine/Log.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"

void UpdateDataGun::SaveUsedApply(const std::string &use) {
    if (!EditMenuClass) {
        Log::Error("The equip has no edit screen");
        return;
    }
    EditMenuClass->StartSuccessful();
    // Must run before the request is built, because it sets the NowUsed sent below.
    EquipeManager();
    StableConnectionSecure::Arm();
    Ref<EditMenu> menu = EditMenuClass;
    Backend::Client().ExecuteFunction(
        "EquipeWeapon", {{"InstanceItemIDRemove", NowUsed}, {"InstanceItemIDEquipe", use}},
        [menu](const FunctionResult &r) {
            for (const std::string &line : r.logs)
                Log::Info(line);
            if (!r.result.is_object()) {
                Log::Error("EquipeWeapon answered no JSON object");
                return;
            }
            auto value = r.result.find("messageValue");
            Log::Info("FULL RESULT: " +
                      (value != r.result.end() && value->is_string() ? value->get<std::string>() : std::string()));
            // The message is only logged: any JSON object as answer leads to the reload, which
            // then shows what the backend holds. The timer is released first.
            StableConnectionSecure::Disarm();
            menu->LoadDataGunClass.GetPlayerData();
        },
        [menu](const BackendError &e) { menu->OnLoginFailure(e); }, EditMenuClass->Guard());
}

void UpdateDataGun::EquipeManager() {
    // Reset first, so a gun found by an earlier call is not sent again when no slot is in use. If
    // several slots are marked "true", the first one wins.
    NowUsed = "none";
    for (int i = 0; i < StaticVariables::SlotCount; ++i) {
        if (StaticVariables::UsedGun[static_cast<size_t>(i)] == "true") {
            NowUsed = StaticVariables::idGun[static_cast<size_t>(i)];
            break;
        }
    }
}
