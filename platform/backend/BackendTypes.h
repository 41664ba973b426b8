#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/backend/BackendProtocol.h"

// What the backend answers, as game code receives it.

struct BackendError {
    int code = 0;
    std::string name;    // the code's name, as "AccountBanned"
    std::string message; // the report text
};

struct LoginResult {
    std::string playerId;
    std::string displayName;
    bool newlyCreated = false;
};

struct UserDataValue {
    std::string value;
    UserDataPermission permission = UserDataPermission::Private;
};
using UserDataMap = std::map<std::string, UserDataValue>;

struct StatisticValue {
    std::string name;
    int value = 0;
};

struct LeaderboardEntry {
    int position = 0; // from 0
    std::string playerId;
    std::string displayName;
    int value = 0;
};

struct PlayerCombinedInfo {
    std::string playerId;
    std::string displayName;
    UserDataMap userData; // public values only, unless it is the caller's own account
    std::vector<StatisticValue> statistics;
};

struct ItemInstance {
    std::string instanceId;
    std::string itemId;
    std::map<std::string, std::string> customData;
};

struct CurrencyBalance {
    std::string code;
    int amount = 0;
};

struct InventoryResult {
    std::vector<ItemInstance> items;              // in the order the items were granted
    std::vector<CurrencyBalance> virtualCurrency; // always the nine codes, B1..B6, GL, GO, PA
};

struct CatalogItem {
    std::string itemId;
    std::string displayName;
    std::map<std::string, int> prices; // by currency code
};

struct TitleNewsItem {
    std::string title;
    std::string body;
    int64_t date = 0; // Unix seconds
};

struct FunctionResult {
    nlohmann::json result; // a JSON object; "messageValue" tells the outcome
    std::vector<std::string> logs;
};

// A rewarded video's view as the ad service opened it.
struct AdView {
    std::string viewId;
    std::string placement;
    double seconds = 0; // how long the video runs
};
