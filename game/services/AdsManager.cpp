/*
 * Runs rewarded videos from request to reward. ShowRewardedVideo records the placement and the gun
 * and hands over to AdNetworkHelper, which sets watchedRewarded when a video has finished. Update
 * notices the flag in a later frame and Dispatch picks the reward by placement: a pen, the
 * roulette, or less waiting time for an upgrade or research. The two time rewards go through the
 * backend, and the local countdown and notification change only after it has answered. The
 * placement must therefore stay unchanged from the request until Dispatch has run.
 */
#include "game/services/AdsManager.h"

#include "audio/AudioListener.h"
#include "backend/Backend.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Singleton.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/GunUpgrade.h"
#include "game/armoury/RewardetMenu.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/PencilAndTankEdit.h"
#include "game/services/AdNetworkHelper.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MobileNotificationManager.h"

namespace {
// Falls back to 0 when the cloud settings are not there; the request is then still sent, but
// shortens nothing.
int RewardSeconds() {
    return GameCloudPreference::instance ? GameCloudPreference::instance->timeRewardByWatchVideo : 0;
}

// The method names mislead: StartSuccessful shows the waiting overlay and SendingSuccessful takes
// it away. The menu is searched for on each call, so a scene without one is simply skipped.
void Overlay(bool shown) {
    if (EditMenu *menu = FindObjectOfType<EditMenu>())
        shown ? menu->StartSuccessful() : menu->SendingSuccessful();
}

void ShiftNotification(const std::string &id, int seconds) {
    if (MobileNotificationManager *notifications = MobileNotificationManager::instance)
        notifications->ShiftTimeOfRegisteredNotification(id, seconds);
}

// Closes the menus' notification window, or opens it on its first panel.
void ToggleNotificationWindow() {
    // The edit screen is reached through the research manager's link; without a manager or a link
    // nothing is toggled.
    if (GunCreateManager *research = GunCreateManager::instance; research && research->EditMenuCS)
        research->EditMenuCS->ChoseBasaOpen(0);
}
} // namespace

void AdsManager::Awake() {
    // Paired with the release in OnDestroy. The helper reaches this service through the same
    // static pointer.
    ClaimPersistentInstance(instance, this);
}

void AdsManager::Start() {
    personalisedAds = PlayerPrefs::GetInt("result_gdpr_sdk", 0) == 1;
    Log::Info(std::string("Ads start; the consent answer was ") + (personalisedAds ? "yes" : "no") +
              ", the network is not told of consent");
    // The network helper sits beside the service; a service object built without one gets its own.
    adNetwork = GetComponent<AdNetworkHelper>();
    if (!adNetwork)
        adNetwork = gameObject()->AddComponent<AdNetworkHelper>();
    currentAdId = "none";
    watchedRewarded = false;
    gunID = "none";
}

void AdsManager::OnDestroy() {
    ReleaseInstance(instance, this);
}

void AdsManager::ShowRewardedVideo(const std::string &adID, const std::string &itemInstanceID) {
    // Both values must be set before the helper is called, since it reads currentAdId back as the
    // placement to show.
    currentAdId = adID;
    gunID = itemInstanceID;
    AudioListener::volume = 0;
    if (adNetwork)
        adNetwork->ShowRewardedVideo();
    // Reports the request itself, whether or not a video could be opened.
    if (AnalyticsManager *analytics = AnalyticsManager::instance)
        analytics->WatchRewardedVideo(adID);
}

bool AdsManager::IsLoaded() const {
    // Also false as long as there is no helper, for instance before Start has run.
    return adNetwork && adNetwork->IsLoaded();
}

void AdsManager::CacheRewardedVideo() {
    // The helper turns automatic caching off, so a new video has to be asked for here; one that is
    // already loaded is kept.
    if (adNetwork && !adNetwork->IsLoaded())
        adNetwork->CacheRewardedVideo();
}

void AdsManager::Update() {
    // The flag is set from the network's notification and only read here, so the rewards run
    // inside the normal frame.
    if (!watchedRewarded)
        return;
    Invoke("CacheRewardedVideo", 1.0f, &AdsManager::CacheRewardedVideo);
    // Must come before the reset below, or the placement would already be "none" and nothing would
    // be granted. The flag is cleared whatever the outcome, so each finished video is dispatched
    // once. gunID is left alone, as the upgrade request clears it when it is answered.
    Dispatch();
    currentAdId = "none";
    watchedRewarded = false;
}

void AdsManager::Dispatch() {
    if (currentAdId == OpenPen_1)
        UnlockPen_1();
    else if (currentAdId == ReduceUpgradeTimeId)
        ReduceUpgradeTime();
    else if (currentAdId == ReduceInvestigateTimeId)
        ReduceInvestigateTime();
    else if (currentAdId == GetX4RewardId)
        GetX4Reward();
    else
        Log::Warning("A rewarded video finished for the unknown placement '" + currentAdId + "'; nothing is granted");
}

void AdsManager::UnlockPen_1() {
    // The scene holds a pen and a tank editor; the switcher keeps the pen one.
    GeneralMenu *menu = FindObjectOfType<GeneralMenu>();
    if (!menu || !menu->PencilAndTankEditClass) {
        Log::Warning("Rewarded video: no pen editor is loaded to unlock pen 1");
        return;
    }
    menu->PencilAndTankEditClass->ConfirmTransaction();
}

void AdsManager::GetX4Reward() {
    RewardetMenu *roulette = FindObjectOfType<RewardetMenu>();
    if (!roulette) {
        Log::Warning("Rewarded video: no battle-reward screen is open for the roulette");
        return;
    }
    // The roulette screen applies the reward itself; this service only tells it that the video was
    // watched.
    roulette->AdsApply();
}

void AdsManager::ReduceUpgradeTime() {
    // No gun was named with the request, so it stops before the overlay is shown.
    if (gunID == "none")
        return;
    Overlay(true);
    StableConnectionSecure::Arm();
    int seconds = RewardSeconds();
    // The gun sped up, kept apart from gunID, which a newer request may overwrite before the answer.
    std::string gun = gunID;
    Ref<AdsManager> self(this);
    // The video is the payment, so the gold price goes out as the text "0" while the time is sent
    // as a number. The reply arrives later, when Update has long reset the placement, so the
    // callbacks rely on captured values.
    Backend::Client().ExecuteFunction(
        "ReduceUpgradeTime", {{"InstanceItemID", gun}, {"GoldPrice", "0"}, {"NewTime", seconds}},
        [self, gun, seconds](const FunctionResult &) {
            ShiftNotification("gunUpgrade" + gun, seconds);
            Overlay(false);
            // The local countdown jumps forward by the same amount.
            if (GunUpgrade::instance)
                GunUpgrade::instance->LoadDataUpgradeClass.result_time_up += seconds;
            ToggleNotificationWindow();
            self->gunID = "none";
            StableConnectionSecure::Disarm();
        },
        [self](const BackendError &) {
            Overlay(false);
            Log::Error("Error On ReduceUpgradeTime for itemid: " + self->gunID);
            self->gunID = "none";
        },
        Guard());
}

void AdsManager::ReduceInvestigateTime() {
    // Research needs no gun id, so there is no "none" check and only the price and the time are
    // sent.
    Overlay(true);
    StableConnectionSecure::Arm();
    int seconds = RewardSeconds();
    Backend::Client().ExecuteFunction(
        "ReduceInvestigateTime", {{"GoldPrice", "0"}, {"NewTime", seconds}},
        [seconds](const FunctionResult &) {
            ShiftNotification("baseInvest", seconds);
            // The manager may have gone while the request was under way, so it is looked up again
            // when the answer comes.
            if (GunCreateManager::instance)
                GunCreateManager::instance->result_time += seconds;
            ToggleNotificationWindow();
            Overlay(false);
            StableConnectionSecure::Disarm();
        },
        [](const BackendError &) {
            Overlay(false);
            Log::Error("Error On ReduceInvestigateTime");
        },
        Guard());
}
