#pragma once
#include "engine/Component.h"

// The rewarded-video service. It starts the ad layer with the player's consent answer.
class AdsManager : public Component {
public:
    static inline AdsManager *instance = nullptr;

    // The consent answer of the GDPR screen ("result_gdpr_sdk"): personalised ads only after a yes;
    // no answer counts as no.
    bool personalisedAds = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
