/*
 * Takes the player from a chosen mode to a loaded battle map. SetMatchProperties must run first,
 * since it picks the map, room size and group that later steps read. PlayMatch then checks the
 * equipped gun, loads the tank and pen, and hands over to MakeMatch. From there the relay's
 * callbacks drive the flow: connect, join a random room or create one, load the map. Failures put
 * a message on the loading panel, which closes after four seconds.
 */
#include "NetworkManager.h"

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "relay/Relay.h"
#include "ui/Text.h"

namespace {
// A missing key, text that is no number and a number too large for int all give 0, so callers
// can't tell these from a stored 0.
int ReadInt(const std::map<std::string, std::string> &data, const std::string &key) {
    auto it = data.find(key);
    if (it == data.end())
        return 0;
    try {
        return std::stoi(it->second);
    } catch (const std::exception &) {
        return 0;
    }
}
} // namespace

void NetworkManager::Awake() {
    RelayClient &relay = Relay::Client();
    relay.SetAutomaticallySyncScene(true);
    // Offline mode may still be on from an earlier offline room; matchmaking needs the real relay.
    if (relay.OfflineMode())
        relay.SetOfflineMode(false);
    relay.AddListener(this, Guard());
}

void NetworkManager::OnDestroy() {
    Relay::Client().RemoveListener(this);
}

// Maps experience to groups 0 to 6 by level thresholds. Below L(2) it is 0; each band then ends
// 20% of the way into the level after its boundary, and its last stretch is shared with the next
// group by a random draw.
int NetworkManager::GetMatchmakingGroup(int exp) {
    // The last band reads L(16), so the table needs at least 17 entries.
    if (!GameCloudPreference::instance || GameCloudPreference::instance->levelProgressions.size() < LevelTableSize) {
        Log::Error("The level table is too short for matchmaking; group 0");
        return 0;
    }
    const auto &levels = GameCloudPreference::instance->levelProgressions;
    auto L = [&](int i) { return static_cast<int>(levels[i]); };
    float e = static_cast<float>(exp);
    if (e < static_cast<float>(L(2)))
        return 0;
    static const int bands[] = {4, 6, 9, 12, 15};
    for (int k = 1; k <= 5; ++k) {
        int b = bands[k - 1];
        // With L(3)=100, L(4)=200 and L(5)=400, the first band ends at 200 + 0.2 * 200 = 240.
        float upper = static_cast<float>(L(b)) + 0.2f * static_cast<float>(L(b + 1) - L(b));
        if (e >= upper)
            continue;
        // With the same numbers the shared stretch starts at 100 + 0.8 * 100 = 180: 150 gives
        // group 1, 200 gives group 1 or 2, and 240 moves on to the next band.
        float coin = static_cast<float>(L(b - 1)) + 0.8f * static_cast<float>(L(b) - L(b - 1));
        if (e >= coin)
            return Random::Range(0, 100) >= 50 ? k + 1 : k;
        return k;
    }
    return 6;
}

void NetworkManager::SetMatchProperties(const std::string &nameMode) {
    nameMatch = nameMode;
    matchmakingGroup = GetMatchmakingGroup(StaticVariables::AmountDamage);
    AssetManager *assets = AssetManager::instance;
    const std::vector<std::string> *maps = nullptr;
    uint8_t size = 0;
    if (assets && nameMode == "1x1") {
        maps = &assets->maps_1x1;
        size = 2;
    } else if (assets && nameMode == "team") {
        maps = &assets->maps_team;
        size = 8;
    } else if (assets && nameMode == "dm") {
        maps = &assets->maps_dm;
        size = 8;
    }
    if (maps && !maps->empty()) {
        levelName = (*maps)[Random::Range(0, static_cast<int>(maps->size()))];
        maxPlayersPerRoom = size;
        isOpenRoom = true;
    } else if (maps) {
        Log::Error("No map for the mode " + nameMode);
        // PlayMatch refuses to start while the level name is "None".
        levelName = "None";
    }
    Log::Info("Set MatchMaking Group to: " + std::to_string(matchmakingGroup));
}

// Without a localization manager the key itself is shown. Without a panel nothing changes,
// statusText included.
void NetworkManager::Status(const std::string &key) {
    if (!loadingPanel)
        return;
    statusText = LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
    if (Transform *line = loadingPanel->transform()->Find("Text"))
        if (Text *text = line->gameObject()->GetComponent<Text>())
            text->text = statusText;
}

// Shows the panel even if it was closed, so a failure before loading starts is visible too.
void NetworkManager::Fail(const std::string &key) {
    Status(key);
    if (loadingPanel)
        loadingPanel->SetActive(true);
    Invoke("CloseLoadMenu", 4.0f, &NetworkManager::CloseLoadMenu);
}

void NetworkManager::CloseLoadMenu() {
    if (!loadingPanel)
        return;
    loadingPanel->SetActive(false);
    // Cleared so the next opening doesn't flash the old message.
    statusText.clear();
    if (Transform *line = loadingPanel->transform()->Find("Text"))
        if (Text *text = line->gameObject()->GetComponent<Text>())
            text->text.clear();
    if (Transform *paper = loadingPanel->transform()->Find("bg/paper"))
        paper->gameObject()->SetActive(false);
}

void NetworkManager::PlayMatch() {
    if (levelName == "None" || !SceneManager::HasScene(levelName)) {
        // No mode chosen, or no map for it: nothing to play.
        Fail("network_noMap");
        return;
    }
    Status("network_loadPlayerData");
    if (loadingPanel)
        loadingPanel->SetActive(true);
    StableConnectionSecure::Arm();
    // The answer below only ever sets these to true, so a result from an earlier attempt must be
    // wiped first.
    haveGun = goodGun = false;
    Ref<NetworkManager> self(this);
    Backend::Client().GetUserInventory(
        [self](const InventoryResult &inventory) {
            for (const ItemInstance &item : inventory.items) {
                // The count test comes first because at() throws on a missing key.
                if (item.customData.count("equiped") == 0 || item.customData.at("equiped") != "true")
                    continue;
                self->haveGun = true;
                // An item without a durability entry reads as 0 and counts as broken.
                self->goodGun = ReadInt(item.customData, "currentDurability") > 0;
                if (AssetManager *a = AssetManager::instance) {
                    a->currentWeaponID = item.instanceId;
                    a->currentBaseTowerType = AssetManager::GetTowerIdByName(item.itemId);
                    a->currentUpgradeTowerType_1 =
                        static_cast<TowerUpgradeType_1>(ReadInt(item.customData, "towerUpgrade1"));
                    a->currentUpgradeTowerType_2 =
                        static_cast<TowerUpgradeType_2>(ReadInt(item.customData, "towerUpgrade2"));
                    a->currentBulletUpgradeType_1 =
                        static_cast<BulletUpgradeType_1>(ReadInt(item.customData, "bulletUpgrade1"));
                    a->currentBulletUpgradeType_2 =
                        static_cast<BulletUpgradeType_2>(ReadInt(item.customData, "bulletUpgrade2"));
                    a->currentPremiumDamage = ReadInt(item.customData, "premiumDamage");
                    a->currentPremiumRateOfFire = ReadInt(item.customData, "premiumRateOfFire");
                    a->currentPremiumRange = ReadInt(item.customData, "premiumRange");
                }
                // Only the first equipped item is used.
                break;
            }
            StableConnectionSecure::Disarm();
            if (self->haveGun && self->goodGun)
                self->LoadTankTypeAndPen();
            else if (self->haveGun)
                self->WM_CantPlayWithBrokenGun();
            else
                self->WM_CantPlayWithoutGun();
        },
        [self](const BackendError &error) {
            Log::Error("Can't load the inventory: " + error.message);
            self->Fail("network_errorLoadPlayerData");
        },
        Guard());
}

void NetworkManager::WM_CantPlayWithoutGun() {
    Fail("network_haventGun");
}

void NetworkManager::WM_CantPlayWithBrokenGun() {
    Fail("network_brokenGun");
}

// Second request of the play check, reached only with a working gun. Values that were never stored
// read as 0, so tank 0 and pen 0 are asked for.
void NetworkManager::LoadTankTypeAndPen() {
    StableConnectionSecure::Arm();
    Ref<NetworkManager> self(this);
    Backend::Client().GetUserData(
        {"currentTank", "currentPen"},
        [self](const UserDataMap &data) {
            std::map<std::string, std::string> values;
            // Reduces each record to its plain value, the form ReadInt takes.
            for (const auto &[key, record] : data)
                values[key] = record.value;
            if (AssetManager *a = AssetManager::instance) {
                a->SetTankTypeAndLevelByIndex(ReadInt(values, "currentTank"));
                a->currentPen = a->GetPen(ReadInt(values, "currentPen"));
            }
            StableConnectionSecure::Disarm();
            self->MakeMatch();
        },
        [self](const BackendError &error) {
            Log::Error("Can't load the tank and pen: " + error.message);
            self->Fail("network_errorLoadPlayerData");
        },
        Guard());
}

void NetworkManager::MakeMatch() {
    RelayClient &relay = Relay::Client();
    relay.SetNickName(StaticVariables::PlayerName);
    // Must be set before Connect, because OnConnectedToMaster joins a room only while this is
    // true.
    onMakeMatch = true;
    if (!relay.IsConnected()) {
        Status("network_connection2");
        relay.Connect(gameVersion);
    } else {
        Status("network_connection1");
        // Already connected, so no connection callback will follow to start the join.
        JoinRandom();
    }
}

void NetworkManager::JoinRandom() {
    // These two properties must stay the same as those OnRandomJoinFailed gives a new room, or
    // players would not find each other's rooms.
    Relay::Client().JoinRandomRoom({{"MatchName", nameMatch}, {"MatchmakingGroup", int32_t(matchmakingGroup)}},
                                   maxPlayersPerRoom);
}

void NetworkManager::OnConnectedToMaster() {
    Log::Info("Region:" + Relay::Client().RegionCode());
    // A connection that no match request is waiting for ends here.
    if (!onMakeMatch)
        return;
    Status("network_connection1");
    JoinRandom();
}

// An ordinary step rather than an error: when no room fits, this client opens one with the same
// mode, group and size for others to join.
void NetworkManager::OnRandomJoinFailed(int, const std::string &) {
    Status("network_connection3");
    RoomOptions options;
    options.isOpen = isOpenRoom;
    options.maxPlayers = maxPlayersPerRoom;
    options.customRoomProperties = {{"MatchName", nameMatch}, {"MatchmakingGroup", int32_t(matchmakingGroup)}};
    options.customRoomPropertiesForLobby = {"MatchName", "MatchmakingGroup"};
    Relay::Client().CreateRoom("", options);
}

void NetworkManager::OnCreateRoomFailed(int code, const std::string &message) {
    Log::Error("The relay refused the room: " + std::to_string(code) + " " + message);
    // Unlike Fail, this doesn't open a hidden panel; it only changes the text and schedules the
    // closing.
    if (loadingPanel) {
        Status("network_errorConnection");
        Invoke("CloseLoadMenu", 4.0f, &NetworkManager::CloseLoadMenu);
    }
}

void NetworkManager::OnFailedToConnectToRelay(const std::string &) {
    if (loadingPanel) {
        Status("network_errorConnection");
        Invoke("CloseLoadMenu", 4.0f, &NetworkManager::CloseLoadMenu);
    }
}

void NetworkManager::OnConnectionFail(const std::string &cause) {
    OnFailedToConnectToRelay(cause);
}

void NetworkManager::OnDisconnectedFromRelay() {
    // Otherwise a later reconnection would join a room without the player pressing play.
    onMakeMatch = false;
    Fail("network_disconnect");
}

void NetworkManager::OnJoinedRoom() {
    Status("network_connection4");
    RelayClient &relay = Relay::Client();
    if (relay.OfflineMode())
        relay.SetRoomMaxPlayers(maxPlayersPerRoom);
    // Only the first player in the room loads the map. Later ones issue no load and rely on the
    // scene syncing that Awake turned on.
    if (relay.CurrentRoom()->PlayerCount() == 1)
        relay.LoadLevel(levelName);
}
