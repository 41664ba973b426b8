#pragma once
class ServerFunctionRegistry;

// Registers every game function. Each subsystem keeps its functions in one file of this folder
// (AccountFunctions.cpp, ArmouryFunctions.cpp, ...) with one entry point
//     void RegisterAccountFunctions(ServerFunctionRegistry& registry);
// declared here and called from RegisterServerFunctions.
void RegisterServerFunctions(ServerFunctionRegistry &registry);
void RegisterAccountFunctions(ServerFunctionRegistry &registry);
void RegisterBattleFunctions(ServerFunctionRegistry &registry);
void RegisterResearchFunctions(ServerFunctionRegistry &registry);
void RegisterUpgradeFunctions(ServerFunctionRegistry &registry);
void RegisterMenuFunctions(ServerFunctionRegistry &registry);
void RegisterShopFunctions(ServerFunctionRegistry &registry);
void RegisterInventoryFunctions(ServerFunctionRegistry &registry);
