#pragma once
#include <string>

#include "ads/RewardedVideoListener.h"
#include "engine/Component.h"

// Sets up the ad network for rewarded videos and listens to it. A finished video only restores the sound
// and marks the reward as due; AdsManager carries it out in its next frame.
class AdNetworkHelper : public Component, public RewardedVideoListener {
public:
    // The ad network's application key (48 lowercase hexadecimal characters). Empty: taken from the
    // build's setting "appKey" in the shipped file "adNetwork.json".
    std::string appID;

    void Start() override;

    void ShowRewardedVideo();
    void CacheRewardedVideo();
    bool IsLoaded() const;
    void SetReward();
    // After a show that failed or a video closed before its end: the sound as the player's setting has it.
    static void RestoreVolume();

    void OnRewardedVideoLoaded(bool isPrecache) override;
    void OnRewardedVideoFailedToLoad() override;
    void OnRewardedVideoShown() override;
    void OnRewardedVideoClosed(bool finished) override;
    void OnRewardedVideoFinished(double amount, const std::string &name) override;

    static std::string AppKeySetting();
};
