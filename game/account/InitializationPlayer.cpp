/*
 * Takes the player from device login to the menu scene through a chain of backend calls, where the
 * callback of one step starts the next. A new account first runs two server functions and gets a
 * name; after that both kinds of account meet at LoadCloudData, and StartLoadPlayerInfo carries on
 * with balances, user data, statistics, catalog and guns. Results land in StaticVariables, with
 * member counters marking the next free slot. A countdown in Update watches over the chain: steps
 * that succeed restart it, while a step that gives up on bad data simply returns and lets it run
 * out, which reloads the boot scene.
 */
#include "game/account/InitializationPlayer.h"

#include "game/battle/flow/TutorialNetworkManager.h"

#include <cstdio>
#include <cstdlib>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/account/ProfileText.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/LoadingUI.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StaticVariables.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MobileNotificationManager.h"

namespace {
// The letter after "count" in the last key is a Cyrillic capital, not a Latin C. GetPlayerData
// looks the value up with the same spelling, so retyping it in one place makes the lookup miss and
// stops the load.
const char *const UserDataKeys[] = {"IconID",      "Region",       "playerVersion",     "Visibility",
                                    "OpenCells",   "TimeBasaGun",  "InvestigateGun",    "CompleteData",
                                    "TimeGiftDay", "tutorialMenu", "countСollectionGun"};
// GetPlayerStat requests these names and matches the answers against its own table of fields. A
// name added only here is fetched and then ignored.
const char *const StatisticNames[] = {"AmountDamage", "Level",    "Wins",           "Losses",
                                      "GunsMade",     "GunsSold", "UpgradeProgress"};

// The shortest text that reads back as the same float.
std::string FloatText(float value) {
    char buffer[32];
    // Nine significant digits are enough for any finite float to survive the round trip, so the
    // last pass matches at the latest. For 1.1f, precision 1 gives "1", which reads back as 1;
    // precision 2 gives "1.1", which matches and ends the loop.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value)
            break;
    }
    return buffer;
}

// Fills slots from `next` on with the list's integers; entries past the end of the slots are logged and
// dropped. False at the first entry that is not an integer (the ones before it stay stored).
template <size_t N>
bool FillList(const std::string &what, const std::string &text, std::array<int, N> &slots, int &next) {
    // The counter belongs to the caller and survives the call, so a second list continues behind
    // the first unless the caller sets it back to 0. With four slots and the entries 1, 0, 1, 1 it
    // goes from 0 to 4.
    for (const std::string &part : ProfileText::Split(text)) {
        std::optional<int> value = ProfileText::Int(part);
        if (!value) {
            Log::Error("Profile: " + what + " holds '" + part + "', not an integer");
            return false;
        }
        // The integer check above comes first, so an unreadable entry just past the last slot
        // still gives false, while a readable one there ends the list with true.
        if (next < 0 || next >= static_cast<int>(N)) {
            Log::Warning("Profile: " + what + " has more than " + std::to_string(N) + " entries; the rest are ignored");
            return true;
        }
        slots[static_cast<size_t>(next++)] = *value;
    }
    return true;
}
} // namespace

// Without a LocalizationManager the key itself is shown, so a status line is never lost for lack
// of a translation table.
std::string InitializationPlayer::Text(const std::string &key) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
}

LoadingUI *InitializationPlayer::LoadingUICS() {
    // The search is repeated on later calls for as long as no screen has been found; a found one
    // is kept.
    if (!m_LoadingUICS)
        m_LoadingUICS = FindObjectOfType<LoadingUI>();
    return m_LoadingUICS.get();
}

// The status line and the step count change even when the scene has no loading screen, so both can
// be read without any UI.
void InitializationPlayer::StateIntiUI(const std::string &text) {
    statusLine = text;
    ++progressSteps;
    if (LoadingUI *screen = LoadingUICS())
        screen->StateIntiUI(text);
}

// Gives the next step a full timeOut and withdraws a queued connection message. An answer that
// comes in during the six seconds after a timeout therefore still rescues the boot. Steps call
// this after sending their follow-up request, so the new time covers that request.
void InitializationPlayer::ResetTimer() {
    timeOutTimer = timeOut;
    CancelInvoke("InternetErrorMessage");
}

// Counts down in frame time. With the default of 9 seconds, a silent step leads to the timeout
// text after 9 seconds, the reconnecting text 6 seconds later and the reload 7 seconds after that,
// 22 seconds in all.
void InitializationPlayer::Update() {
    timeOutTimer -= Time::deltaTime;
    if (timeOutTimer > 0.0f)
        return;
    StateIntiUI(Text("network_timeOut") + "\n\n <size=50>" + Text("network_reconnect") + "</size>");
    Invoke("InternetErrorMessage", 6.0f, &InitializationPlayer::InternetErrorMessage);
    // Parks the countdown. Left at or below zero, it would add a status step and queue the message
    // again on every frame; 999 seconds is far longer than the 13 the reload needs.
    timeOutTimer = 999.0f;
}

// Second stage of a lost connection: only the text changes here, and the reload follows after a
// pause that leaves time to read it.
void InitializationPlayer::InternetErrorMessage() {
    StateIntiUI(Text("network_reconnecting") + " \n\n <size=50>" + Text("network_checkConnection") + "</size>");
    Invoke("Reconnect", 7.0f, &InitializationPlayer::Reconnect);
}

// Starting the boot scene again is the whole recovery: no single request is repeated, and the
// chain begins anew from login.
void InitializationPlayer::Reconnect() {
    SceneManager::LoadScene("loading");
}

// A missing "FirstTime" entry reads as 1, so a fresh install goes to the tutorial battle without
// logging in. Only a stored 0 leads to the login, and isForTestGun forces the tutorial battle even
// then.
void InitializationPlayer::StartInit() {
    if (PlayerPrefs::GetInt("FirstTime", 1) == 0 && !isForTestGun) {
        InitializationPlayerData();
        return;
    }
    // The tutorial path skips the login and with it the cloud load, so the local data are loaded
    // here before the battle starts.
    if (GameCloudPreference::instance)
        GameCloudPreference::instance->LoadLocalData();
    // The offline tutorial battle: a one-player room in the relay's offline mode.
    if (TutorialNetworkManager *tutorial = FindObjectOfType<TutorialNetworkManager>())
        tutorial->PlayTutorial(isForTestGun);
    else
        Log::Error("The boot scene has no TutorialNetworkManager; the tutorial cannot start");
}

void InitializationPlayer::InitializationPlayerData() {
    LogIn();
    StateIntiUI(Text("network_loadMessage1"));
    ResetTimer();
}

// The callbacks hold a Ref to this component instead of a bare pointer. Both outcomes end in a
// member function, and OnLoginFailure is also the error handler of the later backend calls in this
// chain.
void InitializationPlayer::LogIn() {
    Ref<InitializationPlayer> self(this);
    Backend::Client().LoginWithDeviceId(
        SystemInfo::deviceUniqueIdentifier(), true, [self](const LoginResult &r) { self->OnLoginSuccess(r); },
        [self](const BackendError &e) { self->OnLoginFailure(e); }, Guard());
}

void InitializationPlayer::OnLoginSuccess(const LoginResult &result) {
    if (AdsManager *ads = AdsManager::instance)
        ads->CacheRewardedVideo();
    // Kept for old accounts too: GetPlayerData may send an incomplete account back through part 2
    // of the creation, which ends by using this id as the display name.
    firstNickName = result.playerId;
    if (result.newlyCreated) {
        StateIntiUI(Text("network_loadMessage3"));
        // A new account reaches LoadCloudData only after part 1, part 2 and the name change have
        // been answered; an existing one goes there directly with the name it already has.
        CreateFirstPlayerDataPart1();
    } else {
        StaticVariables::PlayerName = result.displayName;
        Log::Info("Player Name <color=yellow>" + result.displayName + "</color>");
        StateIntiUI(Text("network_loadMessage2"));
        if (GameCloudPreference::instance)
            GameCloudPreference::instance->LoadCloudData();
    }
    if (MobileNotificationManager *notifications = MobileNotificationManager::instance) {
        std::string title = Text("notification_oldLogin_title"), message = Text("notification_oldLogin_msg");
        // The delays are in seconds: 86400 is one day, 172800 two days and 604800 seven days. The
        // ids differ, so the three reminders stay separate, and they are registered at every
        // successful login.
        notifications->RegisterNotification("oldLogin1", 86400, title, message);
        notifications->RegisterNotification("oldLogin2", 172800, title, message);
        notifications->RegisterNotification("oldLogin7", 604800, title, message);
    }
    ResetTimer();
}

void InitializationPlayer::OnLoginFailure(const BackendError &error) {
    // This code shows the ban panel in place of the connection text and stops the loading
    // animation. The branch queues no reconnect itself.
    if (error.code == 1002) {
        if (bannedMSG)
            bannedMSG->SetActive(true);
        if (loadAnim)
            loadAnim->SetActive(false);
        return;
    }
    StateIntiUI(Text("network_problem") + "\n\n <size=50>" + Text("network_reconnect") + "</size>");
    // Enters the same message and reload sequence as a timeout. The countdown is parked below so
    // that Update does not queue that sequence a second time while this one is running.
    Invoke("InternetErrorMessage", 6.0f, &InitializationPlayer::InternetErrorMessage);
    Log::Warning("Connect and Login problem");
    Log::Error("Here's some debug information:");
    Log::Error(error.message);
    timeOutTimer = 999.0f;
}

// Only the shape of the answer decides success. A missing or non-text "messageValue" is logged as
// an empty string and still counts as true.
bool InitializationPlayer::LogFunctionResult(const FunctionResult &result) {
    for (const std::string &line : result.logs)
        Log::Info(line);
    if (!result.result.is_object()) {
        Log::Error("The server function answered no JSON object");
        return false;
    }
    auto value = result.result.find("messageValue");
    Log::Info("FULL RESULT: " + (value != result.result.end() && value->is_string() ? value->get<std::string>() : ""));
    return true;
}

// Sends the region and client version, with 0 as the version when there is no GameCloudPreference.
// Part 2 is requested only from this call's answer, so the server never gets the two parts at the
// same time from here.
void InitializationPlayer::CreateFirstPlayerDataPart1() {
    Log::Info("First time player -> create DATA part1");
    float version = GameCloudPreference::instance ? GameCloudPreference::instance->clientVersion : 0.0f;
    Ref<InitializationPlayer> self(this);
    Backend::Client().ExecuteFunction(
        "CreateUserFirstTimePart1", {{"Region", region}, {"Version", version}},
        [self](const FunctionResult &r) {
            // Returning without ResetTimer is deliberate in effect: the countdown goes on, and its
            // end brings the reconnect. The same holds in part 2.
            if (!LogFunctionResult(r))
                return;
            self->StateIntiUI(Text("network_loadMessage4"));
            self->CreateFirstPlayerDataPart2();
            self->ResetTimer();
        },
        [self](const BackendError &e) { self->OnLoginFailure(e); }, Guard());
}

// Runs after part 1 for a new account, and on its own when GetPlayerData finds an account whose
// "CompleteData" is false. It must therefore not rely on part 1 having run in this session.
void InitializationPlayer::CreateFirstPlayerDataPart2() {
    Log::Info("First time player -> create DATA part 2");
    Ref<InitializationPlayer> self(this);
    Backend::Client().ExecuteFunction(
        "CreateUserFirstTimePart2", nullptr,
        [self](const FunctionResult &r) {
            if (!LogFunctionResult(r))
                return;
            self->SetFirstNickName(self->firstNickName);
            self->ResetTimer();
        },
        [self](const BackendError &e) { self->OnLoginFailure(e); }, Guard());
}

void InitializationPlayer::SetFirstNickName(const std::string &name) {
    Ref<InitializationPlayer> self(this);
    Backend::Client().UpdateDisplayName(
        name,
        [self](const std::string &held) {
            // The name stored is the one the backend reports back, which need not be the one that
            // was asked for.
            StaticVariables::PlayerName = held;
            Log::Info("Player Name <color=yellow>" + held + "</color>");
            self->StateIntiUI(Text("network_loadMessage2"));
            // From here a new account follows the same path as an old one, through the
            // configuration load to StartLoadPlayerInfo.
            if (GameCloudPreference::instance)
                GameCloudPreference::instance->LoadCloudData();
            self->ResetTimer();
        },
        [self](const BackendError &e) { self->OnLoginFailure(e); }, Guard());
}

void InitializationPlayer::MaintenanceMessage(const std::string &endDate) {
    StateIntiUI("Maintenance of server until " + endDate);
    // Holds the maintenance text on screen: without this the normal countdown would replace it
    // within seconds. No reload is queued here.
    timeOutTimer = 999.0f;
}

void InitializationPlayer::WarningUpdateMessage() {
    float client = GameCloudPreference::instance ? GameCloudPreference::instance->clientVersion : 0.0f;
    float server = GameCloudPreference::instance ? GameCloudPreference::instance->serverVersion : 0.0f;
    // FloatText keeps the versions short: 1.1 is shown as "1.1", where std::to_string would give
    // "1.100000".
    StateIntiUI(Text("network_versionError1") + ": " + FloatText(client) + "\n" + Text("network_versionError2") + ": " +
                FloatText(server));
    if (updateMSG)
        updateMSG->SetActive(true);
    if (loadAnim)
        loadAnim->SetActive(false);
    // An outdated client stops at this message, so the countdown is parked to keep the timeout
    // text from covering it.
    timeOutTimer = 999.0f;
}

// Entry point for the configuration load once its checks have passed. From here the steps run
// strictly one after another, because each is started by the answer to the one before.
void InitializationPlayer::StartLoadPlayerInfo() {
    GetVirtualCurrency();
    ResetTimer();
}

// Balances are stored by their position in the answer, without looking at a currency code, so the
// order the backend sends them in decides which slot they fill.
void InitializationPlayer::GetVirtualCurrency() {
    Ref<InitializationPlayer> self(this);
    Backend::Client().GetUserInventory(
        [self](const InventoryResult &inventory) {
            for (const CurrencyBalance &balance : inventory.virtualCurrency) {
                if (self->count_currency >= StaticVariables::CurrencyCount) {
                    Log::Warning("Profile: more than nine balances; the rest are ignored");
                    break;
                }
                StaticVariables::currency_virtual[static_cast<size_t>(self->count_currency++)] = balance.amount;
                // The chain moves on at the moment the ninth balance is stored, and only then. A
                // tenth stops at the check above, after GetPlayerData has been started once; with
                // eight, no next step is started.
                if (self->count_currency == StaticVariables::CurrencyCount) {
                    self->StateIntiUI(Text("network_loadMessage5"));
                    self->GetPlayerData();
                }
            }
            self->ResetTimer();
        },
        [self](const BackendError &e) { self->OnLoginFailure(e); }, Guard());
}

void InitializationPlayer::GetPlayerData() {
    Ref<InitializationPlayer> self(this);
    std::vector<std::string> keys(std::begin(UserDataKeys), std::end(UserDataKeys));
    Backend::Client().GetUserData(
        keys,
        [self](const UserDataMap &data) {
            // Hands out a pointer into the answer's map, so it is good only inside this callback;
            // what must last is copied into StaticVariables. A missing key is logged here, and the
            // caller stops on null.
            auto value = [&](const char *key) -> const std::string * {
                auto found = data.find(key);
                if (found == data.end()) {
                    Log::Error(std::string("Profile: the user data hold no '") + key + "'");
                    return nullptr;
                }
                return &found->second.value;
            };
            auto integer = [&](const char *key) -> std::optional<long long> {
                const std::string *text = value(key);
                std::optional<long long> number = text ? ProfileText::Long(*text) : std::nullopt;
                if (text && !number)
                    Log::Error(std::string("Profile: '") + key + "' is not an integer");
                return number;
            };
            // Each value is stored as it is read; a bad one stops the step there.
            std::optional<long long> icon = integer("IconID");
            if (!icon)
                return;
            StaticVariables::avatar_id = static_cast<int>(*icon);
            const std::string *regionName = value("Region");
            if (!regionName)
                return;
            StaticVariables::region_name = *regionName;
            std::optional<long long> research = integer("TimeBasaGun");
            if (!research)
                return;
            StaticVariables::Time_Investigate_Gun = *research;
            const std::string *researchName = value("InvestigateGun");
            if (!researchName)
                return;
            StaticVariables::Time_Investigate_GunName = *researchName;
            std::optional<long long> gift = integer("TimeGiftDay");
            if (!gift)
                return;
            StaticVariables::Time_Gift = *gift;
            const std::string *version = value("playerVersion");
            std::optional<double> versionNumber = version ? ProfileText::Decimal(*version) : std::nullopt;
            if (!versionNumber) {
                Log::Error("Profile: 'playerVersion' is not a decimal number");
                return;
            }
            StaticVariables::playerVersion = static_cast<float>(*versionNumber);
            const std::string *visibility = value("Visibility");
            if (!visibility || !self->ParseVisibility(*visibility))
                return;
            const std::string *tutorial = value("tutorialMenu");
            // The list parsers return false on an unreadable entry, and the entries before it stay
            // stored, just like the single values above.
            if (!tutorial || !self->ParseTutorialMenu(*tutorial))
                return;
            const std::string *collection = value("countСollectionGun");
            if (!collection || !self->ParseCollectionGun(*collection))
                return;
            self->StateIntiUI(Text("network_loadMessage6"));
            const std::string *complete = value("CompleteData");
            // Checked last, when the other values are already in StaticVariables. An incomplete
            // account has them loaded again on the second pass.
            std::optional<bool> completeFlag = complete ? ProfileText::ParsedFlag(*complete) : std::nullopt;
            if (!completeFlag) {
                Log::Error("Profile: 'CompleteData' is no flag");
                return;
            }
            if (*completeFlag) {
                Log::Info("Account VALID");
                self->GetPlayerStat();
            } else {
                Log::Info("Account INVALID -> repeat creation");
                // The second pass fills the same slots, so the counters must start from 0 again.
                // With count_currency left at 9, GetVirtualCurrency would stop at its first
                // balance and never reach GetPlayerData. The price and gun counters are untouched
                // because their steps have not run yet.
                self->count_currency = 0;
                self->count_index_visible = 0;
                self->count_index_tutorial = 0;
                self->count_index_cillection_gun = 0;
                self->CreateFirstPlayerDataPart2();
            }
            self->ResetTimer();
        },
        [self](const BackendError &e) { self->OnLoginFailure(e); }, Guard());
}

bool InitializationPlayer::ParseVisibility(const std::string &text) {
    return FillList("Visibility", text, StaticVariables::visible, count_index_visible);
}

// The entries are positional and any nonzero number means done: 1, 1, 0, 0 sets START_GAME_BATTLE
// and TUTORIAL_STEP_0 and clears the other two. In a shorter list the missing entries keep what
// arrayTutVar held, which is 0 at first. The flags are left alone when parsing fails.
bool InitializationPlayer::ParseTutorialMenu(const std::string &text) {
    if (!FillList("tutorialMenu", text, arrayTutVar, count_index_tutorial))
        return false;
    GlobalsVar &globals = SaveManager::globals;
    globals.START_GAME_BATTLE = arrayTutVar[0] != 0;
    globals.TUTORIAL_STEP_0 = arrayTutVar[1] != 0;
    globals.TUTORIAL_STEP_0_1 = arrayTutVar[2] != 0;
    globals.TUTORIAL_STEP_1 = arrayTutVar[3] != 0;
    return true;
}

bool InitializationPlayer::ParseCollectionGun(const std::string &text) {
    return FillList("countСollectionGun", text, StaticVariables::collectionsGun, count_index_cillection_gun);
}

void InitializationPlayer::GetPlayerStat() {
    Ref<InitializationPlayer> self(this);
    std::vector<std::string> names(std::begin(StatisticNames), std::end(StatisticNames));
    Backend::Client().GetStatistics(
        names,
        [self](const std::vector<StatisticValue> &statistics) {
            const std::pair<const char *, int *> fields[] = {{"AmountDamage", &StaticVariables::AmountDamage},
                                                             {"Level", &StaticVariables::Level},
                                                             {"Wins", &StaticVariables::Wins},
                                                             {"Losses", &StaticVariables::Losses},
                                                             {"GunsMade", &StaticVariables::GunsMade},
                                                             {"GunsSold", &StaticVariables::GunsSold},
                                                             {"UpgradeProgress", &StaticVariables::UpgradeProgress}};
            // Matching by name makes the order of the answer irrelevant. A statistic the answer
            // leaves out keeps its present value and does not stop the load.
            for (const StatisticValue &statistic : statistics)
                for (const auto &[name, field] : fields)
                    if (statistic.name == name)
                        *field = statistic.value;
            self->GetCatalogItems();
            self->ResetTimer();
        },
        [self](const BackendError &e) { self->OnLoginFailure(e); }, Guard());
}

void InitializationPlayer::GetCatalogItems() {
    Ref<InitializationPlayer> self(this);
    Backend::Client().GetCatalogItems(
        [self](const std::vector<CatalogItem> &items) {
            for (const CatalogItem &item : items) {
                if (self->count_index_price_basgun >= StaticVariables::BaseGunCount) {
                    Log::Warning("Profile: the catalog holds more than six guns; the rest are ignored");
                    break;
                }
                // A gun without a price in this currency gets 0 instead of stopping the load.
                auto price = [&](const char *code) {
                    auto found = item.prices.find(code);
                    return found == item.prices.end() ? 0 : found->second;
                };
                // The slot is the item's place in the catalog answer, so both price arrays share
                // one index per gun. Six slots exist; a seventh item is dropped with the warning
                // above.
                size_t slot = static_cast<size_t>(self->count_index_price_basgun++);
                StaticVariables::Price_BasaGun_PA[slot] = price("PA");
                StaticVariables::Price_BasaGun_GL[slot] = price("GL");
            }
            self->GetPlayerInventory();
            self->ResetTimer();
        },
        [self](const BackendError &e) { self->OnLoginFailure(e); }, Guard());
}

void InitializationPlayer::GetPlayerInventory() {
    Ref<InitializationPlayer> self(this);
    Backend::Client().GetUserInventory(
        [self](const InventoryResult &inventory) {
            // Guns are written as they are read, so an unreadable durability leaves the earlier
            // ones stored, but the menu is not opened. A missing name or "equiped" entry is stored
            // as empty text and does not stop the load.
            for (const ItemInstance &item : inventory.items) {
                if (!StaticVariables::IsSlot(self->countItemGun)) {
                    Log::Warning("Profile: more than nine guns; the rest are ignored");
                    break;
                }
                auto data = [&](const char *key) {
                    auto found = item.customData.find(key);
                    return found == item.customData.end() ? std::string() : found->second;
                };
                std::optional<int> current = ProfileText::Int(data("currentDurability"));
                std::optional<int> maximum = ProfileText::Int(data("maxDurability"));
                if (!current || !maximum) {
                    Log::Error("Profile: gun " + item.instanceId + " has no readable durability");
                    return;
                }
                size_t k = static_cast<size_t>(self->countItemGun);
                StaticVariables::idGun[k] = item.instanceId;
                StaticVariables::nameGun[k] = data("GunName");
                StaticVariables::UsedGun[k] = data("equiped");
                StaticVariables::currentDurability[k] = *current;
                StaticVariables::maxDurability[k] = *maximum;
                StaticVariables::nameItemBasaGun[k] = item.itemId;
                ++self->countItemGun;
            }
            if (AnalyticsManager *analytics = AnalyticsManager::instance)
                analytics->SendOnce(analytics->ready_PlayerRegistered, "ready_PlayerRegistered",
                                    &AnalyticsManager::PlayerRegistered);
            self->StateIntiUI(Text("network_loadMessage7"));
            self->StartRoutine(self->TimeLoadScenes());
            // The restarted countdown of 9 seconds by default easily covers the one-second wait in
            // TimeLoadScenes.
            self->ResetTimer();
        },
        [self](const BackendError &e) { self->OnLoginFailure(e); }, Guard());
}

// A routine, so the wait does not block: the screen keeps drawing for one second after
// ApplyLoadDataBase before the scene changes.
Routine InitializationPlayer::TimeLoadScenes() {
    if (LoadingUI *screen = LoadingUICS())
        screen->ApplyLoadDataBase();
    co_await WaitSeconds{1.0f};
    SceneManager::LoadScene("interface menu");
}
