#include "game/services/AdsManager.h"

#include "engine/Engine.h"

void AdsManager::Awake() {
    ClaimPersistentInstance(instance, this);
}

void AdsManager::Start() {
    personalisedAds = PlayerPrefs::GetInt("result_gdpr_sdk", 0) == 1;
    Log::Info(std::string("Ads start with ") + (personalisedAds ? "personalised" : "non-personalised") + " ads");
}

void AdsManager::OnDestroy() {
    ReleaseInstance(instance, this);
}
