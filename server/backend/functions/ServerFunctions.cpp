/*
 * Fills the registry by calling the subsystems one after another; they share one set of names, so
 * a name used by two of them throws std::logic_error here.
 */
#include "ServerFunctions.h"

#include "PlayerStatistics.h"
#include "ServerFunctionRegistry.h"

void RegisterServerFunctions(ServerFunctionRegistry &registry) {
    // The subsystems' Register...Functions(registry) calls go here.
    PlayerStatistics::RegisterWriteCheck(registry);
    RegisterAccountFunctions(registry);
    RegisterBattleFunctions(registry);
    RegisterResearchFunctions(registry);
    RegisterUpgradeFunctions(registry);
    RegisterMenuFunctions(registry);
    RegisterShopFunctions(registry);
    RegisterInventoryFunctions(registry);
}
