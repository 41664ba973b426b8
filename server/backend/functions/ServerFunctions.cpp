#include "ServerFunctions.h"

#include "ServerFunctionRegistry.h"

void RegisterServerFunctions(ServerFunctionRegistry &registry) {
    // The subsystems' Register...Functions(registry) calls go here.
    RegisterAccountFunctions(registry);
    RegisterBattleFunctions(registry);
    RegisterResearchFunctions(registry);
    RegisterUpgradeFunctions(registry);
    RegisterMenuFunctions(registry);
    RegisterShopFunctions(registry);
    RegisterInventoryFunctions(registry);
}
