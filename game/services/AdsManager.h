#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class AdNetworkHelper;

// The rewarded-video service that the screens call. A video is asked for with a placement; once it has
// been watched to its end the reward of that placement is carried out in this service's next frame.
class AdsManager : public Component {
public:
    static inline AdsManager *instance = nullptr;

    // The placements, which select the reward.
    static inline const std::string OpenPen_1 = "OpenPen_1";
    static inline const std::string ReduceUpgradeTimeId = "ReduceUpgradeTime";
    static inline const std::string ReduceInvestigateTimeId = "ReduceInvestigateTime";
    static inline const std::string GetX4RewardId = "GetX4Reward";

    Ref<AdNetworkHelper> adNetwork;
    // The placement of the video being shown; "none" when idle.
    std::string currentAdId = "none";
    // The gun instance of an upgrade speed-up; "none" otherwise.
    std::string gunID = "none";
    // Set when a video has been watched to its end; the next frame carries out the reward.
    bool watchedRewarded = false;
    // The consent screen's answer ("result_gdpr_sdk"); the network is started without consent whatever it
    // holds.
    bool personalisedAds = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Mutes the game, shows a video and reports the request to the analytics, whether or not a video
    // could be shown.
    void ShowRewardedVideo(const std::string &adID, const std::string &itemInstanceID);
    bool IsLoaded() const;
    // Asks for a video when none is loaded.
    void CacheRewardedVideo();

private:
    void Dispatch();
    void UnlockPen_1();
    void ReduceUpgradeTime();
    void ReduceInvestigateTime();
    void GetX4Reward();
};
