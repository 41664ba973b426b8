#include "BattleScenes.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "game/battle/combat/CombatTemplates.h"
#include "game/battle/combat/SupplyTemplates.h"
#include "game/battle/flow/BattleMap.h"
#include "game/foundation/AssetManager.h"
#include "relay/RelayClient.h"

namespace {
std::vector<std::string> BotNamesFile() {
    std::vector<std::string> names;
    std::optional<std::string> text = Files::ReadAllText("maps/botNames.json");
    nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (doc.is_object() && doc.contains("nickNames") && doc["nickNames"].is_array())
        for (const auto &name : doc["nickNames"])
            if (name.is_string())
                names.push_back(name.get<std::string>());
    if (names.empty())
        Log::Error("maps/botNames.json holds no bot names");
    return names;
}
} // namespace

void RegisterBattleScenes() {
    std::vector<std::string> names = BotNamesFile();
    for (const BattleMap &map : BattleMap::LoadAll())
        SceneManager::RegisterScene(map.scene, [map, names] { map.Build(names); });
}

void FillBattleMapLists(AssetManager &assets) {
    assets.maps_1x1.clear();
    assets.maps_team.clear();
    assets.maps_dm.clear();
    for (const BattleMap &map : BattleMap::LoadAll()) {
        if (map.mode == "1x1")
            assets.maps_1x1.push_back(map.scene);
        else if (map.mode == "team")
            assets.maps_team.push_back(map.scene);
        else if (map.mode == "dm")
            assets.maps_dm.push_back(map.scene);
    }
}

void RegisterBattleTemplates(RelayClient &relay) {
    CombatTemplates::Register(relay);
    SupplyTemplates::Register(relay);
    if (AssetManager::instance)
        CombatTemplates::FillAssets(*AssetManager::instance);
}

void InstallRelaySceneLoading(RelayClient &relay) {
    relay.SetLevelLoader([](const std::string &scene) { SceneManager::LoadScene(scene); });
    RelayClient *client = &relay;
    SceneManager::AddSceneLoadedListener([client](const std::string &) { client->SetMessageQueueRunning(true); });
}
