#pragma once
#include "ads/RewardedVideoNetwork.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/services/AdNetworkHelper.h"
#include "game/services/AdsManager.h"

// The rewarded-video service beside a booted menu (the test boot has none), on a network that loads a
// video in 0.5 s and plays it for 3 s to its end.
inline AdsManager *StartVideoAds() {
    GameObject *ads = GameObject::Create("Ads");
    ads->AddComponent<AdNetworkHelper>()->appID = "0123456789abcdef0123456789abcdef0123456789abcdef";
    AdsManager *manager = ads->AddComponent<AdsManager>();
    Engine::RunFrames(2);
    RewardedVideoNetwork::SetBehaviour({0.5, 3.0, true, true, 1.0, "coins"});
    return manager;
}
