#include "game/services/AdNetworkHelper.h"

#include <nlohmann/json.hpp>

#include "ads/RewardedVideoNetwork.h"
#include "audio/AudioListener.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "game/foundation/SaveManager.h"
#include "game/services/AdsManager.h"

std::string AdNetworkHelper::AppKeySetting() {
    std::optional<std::string> text = Files::ReadAllText("adNetwork.json");
    if (!text) {
        Log::Error("Ad network: the setting file adNetwork.json is missing");
        return "";
    }
    nlohmann::json setting = nlohmann::json::parse(*text, nullptr, false);
    if (!setting.is_object() || !setting.contains("appKey") || !setting["appKey"].is_string()) {
        Log::Error("Ad network: adNetwork.json has no text \"appKey\"");
        return "";
    }
    return setting["appKey"].get<std::string>();
}

void AdNetworkHelper::Start() {
    if (appID.empty())
        appID = AppKeySetting();
    RewardedVideoNetwork::DisableLocationPermissionCheck();
    RewardedVideoNetwork::SetAutoCache(false);
    // Personalised advertising is never asked for.
    RewardedVideoNetwork::Initialize(appID, RewardedVideoNetwork::RewardedVideo, false);
    // The guard drops the notifications once this helper is gone.
    RewardedVideoNetwork::SetRewardedVideoListener(this, Guard());
}

void AdNetworkHelper::ShowRewardedVideo() {
    AudioListener::volume = 0;
    // The ad service opens its view for the placement, so that the reward can be checked on the server.
    std::string placement = AdsManager::instance ? AdsManager::instance->currentAdId : std::string();
    if (!RewardedVideoNetwork::Show(placement)) {
        Log::Info("No rewarded video could be shown");
        RestoreVolume();
    }
}

void AdNetworkHelper::RestoreVolume() {
    AudioListener::volume = SaveManager::globals.SOUND ? 1.0f : 0.0f;
}

void AdNetworkHelper::CacheRewardedVideo() {
    RewardedVideoNetwork::Cache();
}

bool AdNetworkHelper::IsLoaded() const {
    return RewardedVideoNetwork::IsLoaded();
}

void AdNetworkHelper::SetReward() {
    AudioListener::volume = 1;
    if (AdsManager::instance)
        AdsManager::instance->watchedRewarded = true;
}

void AdNetworkHelper::OnRewardedVideoLoaded(bool isPrecache) {
    Log::Info(std::string("Rewarded video loaded") + (isPrecache ? " (precache)" : ""));
}

void AdNetworkHelper::OnRewardedVideoFailedToLoad() {
    Log::Info("Rewarded video failed to load");
}

void AdNetworkHelper::OnRewardedVideoShown() {
    Log::Info("Rewarded video shown");
}

void AdNetworkHelper::OnRewardedVideoClosed(bool finished) {
    Log::Info(std::string("Rewarded video closed, finished: ") + (finished ? "true" : "false"));
    // A finished video has restored the sound already; a skipped one must not leave the game silent.
    if (!finished)
        RestoreVolume();
}

void AdNetworkHelper::OnRewardedVideoFinished(double, const std::string &) {
    // The placement decides the reward, not what the network reports.
    SetReward();
}
