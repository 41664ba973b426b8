/*
 * Puts a whole game client under test in one process: engine, relay server, backend and a
 * logged-in player with a gun. The constructor wires these up in order of dependency, EnterBattle
 * takes the client through a room onto a map, and tests then move time on with RunUntil. Much of
 * the state is global (the installed relay, the backend client, StaticVariables), so the
 * destructor resets it or puts back what was there. The free functions give tests a finger on the
 * screen and a way to the tanks.
 */
#include "BattleHarness.h"

#include <filesystem>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/StaticVariables.h"
#include "game/scenes/BattleScenes.h"
#include "relay/Relay.h"
#include "server/relay/InProcessTransport.h"
#include "ui/UIRaycaster.h"

// Keeps the order of arrival and repeats, so a countdown reads as 17, 16, 15. The fallback -999
// makes a value that is not an int32 show up in a comparison instead of vanishing.
std::vector<int> RoomLog::Ints(const std::string &key) const {
    std::vector<int> out;
    for (const auto &[k, v] : entries)
        if (k == key)
            out.push_back(v.Or<int32_t>(-999));
    return out;
}

int RoomLog::Count(const std::string &key) const {
    int n = 0;
    for (const auto &entry : entries)
        n += entry.first == key;
    return n;
}

BattleHarness::BattleHarness() : engine(std::make_unique<EngineContext>(7)) {
    Application::SetStreamingAssetsPath(TANKS_DATA_DIR);
    StaticVariables::ResetToInitialValues();
    // The relay server and the client share this clock, so their times agree, and it moves only as
    // the engine's time does.
    auto clock = [] { return 1000.0 + Time::realtimeSinceStartup; };
    relayServer = std::make_shared<RelayServer>(clock, "test");
    relay = std::make_shared<RelayClient>(clock);
    auto server = relayServer;
    relay->SetTransportFactory([server] { return std::make_unique<InProcessTransport>(server); });
    // The relay installed before is kept, because the destructor has to put it back.
    previousRelay = Relay::Install(relay);
    relay->AddListener(&roomLog);

    storePath = (engine->dir / "backend.db").string();
    BackendServiceOptions options;
    options.databasePath = storePath;
    options.seedDirectory = std::string(TANKS_DATA_DIR) + "/backend";
    // Results are checked against the relay's record of the room, as in the game: the relay knows its
    // members by their session tickets.
    options.battleLedger = relayServer->Ledger();
    backend = std::make_shared<BackendService>(options);
    // A weak pointer, so that the relay server's callback does not keep the backend alive; once
    // the backend is gone, every ticket is answered with no player.
    std::weak_ptr<BackendService> accounts = backend;
    relayServer->SetAuthenticator([accounts](const std::string &ticket) -> std::optional<std::string> {
        auto service = accounts.lock();
        return service ? service->PlayerOfTicket(ticket) : std::nullopt;
    });
    // The gun starts with 5 points of durability, so one saved battle leaves 4 on the server.
    backend->AddFunction("TestGrantGun", [](ServerFunctionContext &context, const FunctionArgs &) {
        ItemRecord item = context.GrantItem("PaperGun", {{"equiped", "true"}, {"currentDurability", "5"}});
        return nlohmann::json{{"messageValue", "GOOD"}, {"instanceId", item.instanceId}};
    });
    backendClient = std::make_shared<InProcessBackendClient>(backend);
    Backend::SetClient(backendClient);
    relay->SetTicketProvider([client = backendClient] { return client->Ticket(); });
    bool done = false;
    backendClient->LoginWithDeviceId("battle-device", true, [&](const LoginResult &) { done = true; }, {});
    // The gun goes to the account that logs in here, so the login must have answered before the
    // grant is asked for.
    Engine::RunUntil([&] { return done; }, 5);
    done = false;
    backendClient->ExecuteFunction("TestGrantGun", nullptr,
                                   [&](const FunctionResult &r) {
                                       gunId = r.result["instanceId"];
                                       done = true;
                                   },
                                   {});
    Engine::RunUntil([&] { return done; }, 5);
    // The local profile is set by hand to match the gun just granted: equipped, with the same 5
    // points.
    StaticVariables::UsedGun[0] = "true";
    StaticVariables::currentDurability[0] = 5;

    GameObject *registry = GameObject::Create("AssetManager");
    AssetManager *assets = registry->AddComponent<AssetManager>();
    assets->currentWeaponID = gunId;
    assets->currentBaseTowerType = TowerBaseType::Paper;
    FillBattleMapLists(*assets);

    SceneManager::RegisterScene("interface menu", [] { GameObject::Create("Menu"); });
    SceneManager::RegisterScene("loading", [] { GameObject::Create("Loading"); });
    RegisterBattleScenes();
    RegisterBattleTemplates(*relay);
    InstallRelaySceneLoading(*relay);
}

// The listener goes first because roomLog is a member of this object and the relay is shared, so
// it may outlive the harness.
BattleHarness::~BattleHarness() {
    relay->RemoveListener(&roomLog);
    Engine::Reset();
    Relay::Install(previousRelay);
    Backend::SetClient(nullptr);
    MainThreadQueue::Clear();
    StaticVariables::ResetToInitialValues();
}

// Each step waits for the one before, in engine time. The results of the waits are dropped: if a
// step times out, GameManager::instance is still null at the end, which is what callers check.
void BattleHarness::EnterBattle(const std::string &mode, const std::string &map, uint8_t size) {
    relay->Connect("test");
    RunUntil([&] { return relay->IsConnected(); }, 2);
    RoomOptions options;
    options.maxPlayers = size;
    options.customRoomProperties = {{"MatchName", mode}, {"MatchmakingGroup", int32_t(0)}};
    options.customRoomPropertiesForLobby = {"MatchName", "MatchmakingGroup"};
    relay->SetAutomaticallySyncScene(true);
    relay->CreateRoom("", options);
    RunUntil([&] { return relay->InRoom(); }, 2);
    relay->LoadLevel(map);
    RunUntil([&] { return GameManager::instance != nullptr; }, 2);
}

bool BattleHarness::RunUntil(const std::function<bool()> &condition, float maxSeconds) {
    return Engine::RunUntil(condition, maxSeconds);
}

// Reads the gun from the backend's own store, not from the client's copy, so a test can compare
// the two. Gives -1 when the account has no item with gunId.
int BattleHarness::ServerDurability() {
    int durability = -1;
    backend->Inspect([&](BackendStore &store) {
        auto account = store.FindAccountByDevice("battle-device");
        if (auto item = store.Item(account->seq, gunId))
            durability = std::stoi(item->customData["currentDurability"]);
    });
    return durability;
}

// An empty result means either that the key was never written or that its value is empty.
std::string BattleHarness::ServerUserData(const std::string &key) {
    std::string value;
    backend->Inspect([&](BackendStore &store) {
        auto account = store.FindAccountByDevice("battle-device");
        auto data = store.UserData(account->seq, {key}, false);
        if (data.count(key))
            value = data[key].value;
    });
    return value;
}

bool Swipe(Vector2 from, Vector2 to) {
    if (UIRaycaster::Raycast(from).gameObject)
        return false;
    // Press, move and release each get a frame of their own, so the game sees them as separate
    // steps.
    Input::PointerDown(from);
    Engine::RunFrames(1);
    Input::PointerMove(to);
    Engine::RunFrames(1);
    Input::PointerUp(to);
    Engine::RunFrames(2);
    return true;
}

TankController *LocalTank() {
    GameObject *tank = TankController::LocalPlayerInstance.get();
    return tank ? tank->GetComponent<TankController>() : nullptr;
}

// Null past the end of the list as well as for a bot whose brain is gone, so a loop that counts up
// until null also stops at the first such gap.
TankController *Bot(size_t index) {
    GameManager *gm = GameManager::instance;
    if (!gm || index >= gm->botsList.size() || !gm->botsList[index].brain)
        return nullptr;
    return gm->botsList[index].brain->GetComponent<TankController>();
}
