#pragma once
#include <string>

// What the ad network tells about its rewarded videos. Every notification arrives on the game thread.
class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    virtual void OnRewardedVideoLoaded(bool isPrecache) = 0;
    virtual void OnRewardedVideoFailedToLoad() = 0;
    virtual void OnRewardedVideoShown() = 0;
    virtual void OnRewardedVideoClosed(bool finished) = 0;
    // The viewer reached the end; amount and name are what the network's dashboard sets for the placement.
    virtual void OnRewardedVideoFinished(double amount, const std::string &name) = 0;
};
