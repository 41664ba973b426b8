/*
 * Drives the rewarded-video path from a request for a video to the reward in the player's data.
 * Watch() loads and shows a video through the ads service under a placement name, then gives the
 * server's answer time to arrive. Each video test first puts the menu, the server or a local timer
 * into a known state, calls Watch(), then compares server data with what the menu objects show.
 * The placement text selects the reward, and the item text names the gun for an upgrade. Bonus
 * checks use the seconds read from title data, so both sides must move by the same amount.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "ads/RewardedVideoNetwork.h"
#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/GunUpgrade.h"
#include "game/armoury/LoadDataUpgrade.h"
#include "game/armoury/RewardetMenu.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "game/menus/PencilAndTankEdit.h"
#include "game/services/AdNetworkHelper.h"
#include "game/services/AdsManager.h"
#include "ui/CircularScroll.h"

namespace {
// The menu scene with the ads service, a video network that loads in 0.5 s and plays 3 s, and server
// functions that start a research or a gun upgrade 100 s ago on the server's clock.
struct AdsRewards : MenuFixture {
    // The server functions are registered before any test calls them by name. The ads object then
    // gets two frames to start before the simulated network is given its timings. The bonus is
    // read last, from the preferences the menu fixture has loaded by then.
    AdsRewards() {
        game.service->AddFunction("AdsTestStartResearch", [](ServerFunctionContext &context, const FunctionArgs &) {
            context.SetUserData("ResearchGun", "BulletGun");
            context.SetUserData("ResearchStart", std::to_string(context.Now() - 100));
            context.SetUserData("TimeBasaGun", std::to_string(context.Now() - 100));
            context.SetUserData("InvestigateGun", "BulletGun");
            return nlohmann::json{{"messageValue", "GOOD"}};
        });
        game.service->AddFunction("AdsTestStartUpgrade", [](ServerFunctionContext &context, const FunctionArgs &args) {
            // All values are stored as text, so the tests turn the start time back into a number
            // with stoll before doing arithmetic on it.
            context.SetItemData(args.Text("InstanceItemID"), {{"timeUpgrade", std::to_string(context.Now() - 100)},
                                                              {"itemTimeUpgrade", LoadDataUpgrade::RowNames[0]},
                                                              {"valueTimeUpgrade", "1"}});
            return nlohmann::json{{"messageValue", "GOOD"}};
        });
        GameObject *adsObject = GameObject::Create("Ads");
        adsObject->AddComponent<AdNetworkHelper>()->appID = "0123456789abcdef0123456789abcdef0123456789abcdef";
        ads = adsObject->AddComponent<AdsManager>();
        Engine::RunFrames(2);
        // The load takes 0.5 s and the video 3 s; the two flags make the load succeed and the
        // video run to its end. Both waits in Watch() depend on these times and must grow with
        // them.
        RewardedVideoNetwork::SetBehaviour({0.5, 3.0, true, true, 1.0, "coins"});
        edit = FindObjectOfType<EditMenu>();
        bonus = GameCloudPreference::instance->timeRewardByWatchVideo;
    }
    // Loads a video, shows it for the placement, lets it play to its end and waits for the reward's answer.
    void Watch(const std::string &placement, const std::string &item) {
        // One second covers the 0.5 s load, and 3.5 s covers the 3 s video. The ten extra frames
        // let the server's answer come back and be applied. A failed ASSERT leaves only this
        // helper, so the calling test still runs its own checks.
        ads->CacheRewardedVideo();
        Engine::RunFor(1.0f);
        ASSERT_TRUE(ads->IsLoaded());
        ads->ShowRewardedVideo(placement, item);
        Engine::RunFor(3.5f);
        Engine::RunFrames(10);
        // The placement id going back to "none" shows that the service has finished with this
        // video and holds no pending reward.
        EXPECT_EQ(ads->currentAdId, "none");
    }
    // A missing key gives a marker text instead of an error, so a failed comparison shows that the
    // value was absent.
    std::string UserData(const std::string &key) { return ServerUserData(key).value_or("<absent>"); }
    std::string ItemData(const std::string &instanceId, const std::string &key) {
        for (const ItemInstance &item : ServerInventory().items)
            if (item.instanceId == instanceId)
                return item.customData.count(key) ? item.customData.at(key) : "<absent>";
        return "<no item>";
    }

    AdsManager *ads = nullptr;
    EditMenu *edit = nullptr;
    int bonus = 0;
};

TEST_F(AdsRewards, TheTitleDataGivesTheVideoBonus) {
    EXPECT_EQ(bonus, 300);
}

TEST_F(AdsRewards, AWatchedPenVideoUnlocksPenOne) {
    edit->StatePenciLEditlUI();
    Engine::RunFrames(10);
    PencilAndTankEdit *pens = edit->EditPencilUI->GetComponent<PencilAndTankEdit>();
    ASSERT_NE(pens, nullptr);
    // Pen 1 is centred and checked as not owned first, so the later ownership can only come from
    // the video.
    ASSERT_TRUE(pens->listBank->GetComponent<CircularScroll>()->CentreOn(1));
    Engine::RunFrames(1);
    ASSERT_FALSE(pens->Owned(1));

    Watch("OpenPen_1", "none");
    // The list holds one flag per pen, counted from zero: pen 0 was already open, and the second
    // flag is the one "OpenPen_1" sets.
    EXPECT_EQ(UserData("availablePens"), "1,1,0,0,0,0,0,0,0");
    EXPECT_TRUE(pens->Owned(1));
}

TEST_F(AdsRewards, TheX4VideoOpensTheRouletteReadyToSpin) {
    // The server draws the wheel's sector only for a pending battle reward.
    PlayBattle("win", 100, 1);
    GameObject *window = Part("Windows over/reward battle");
    ASSERT_NE(window, nullptr);
    window->SetActive(true);
    RewardetMenu *roulette = window->GetComponent<RewardetMenu>();
    // The second panel must start hidden, or its being visible after the video would prove
    // nothing.
    ASSERT_FALSE(roulette->window_reward[1]->activeSelf());

    Watch("GetX4Reward", "none");
    EXPECT_FALSE(roulette->window_reward[0]->activeSelf());
    EXPECT_TRUE(roulette->window_reward[1]->activeSelf());
    EXPECT_TRUE(roulette->roulette_element[1]->activeSelf()); // the spin button
    EXPECT_TRUE(roulette->title_text_roulette[4]->activeSelf());
    // The panel opens before the sector is known; these frames let the draw arrive. Zero is a
    // valid sector, hence the check for zero or more.
    Engine::RunFrames(3);
    EXPECT_GE(roulette->drawnSector, 0) << "the server drew the sector after the verified video";
    EXPECT_TRUE(roulette->window_reward[1]->activeSelf());
}

TEST_F(AdsRewards, AResearchVideoTakesTheBonusOffTheServerAndTheLocalTimer) {
    ASSERT_EQ(Call("AdsTestStartResearch", nlohmann::json::object()).result["messageValue"], "GOOD");
    long long start = std::stoll(UserData("TimeBasaGun"));
    ASSERT_NE(GunCreateManager::instance, nullptr);
    // A known elapsed time makes the sum exact. With a bonus of 300, the local timer goes from 100
    // to 400, while the server's start moves 300 s into the past; both mean the same progress.
    GunCreateManager::instance->result_time = 100;

    Watch("ReduceInvestigateTime", "none");
    EXPECT_EQ(std::stoll(UserData("TimeBasaGun")), start - bonus);
    EXPECT_EQ(std::stoll(UserData("ResearchStart")), start - bonus);
    EXPECT_EQ(GunCreateManager::instance->result_time, 100 + bonus);
    EXPECT_FALSE(edit->blankWindow->activeSelf());
    EXPECT_TRUE(edit->WinNotif->activeSelf()) << "the notification window opens on its first panel";
}

TEST_F(AdsRewards, AnUpgradeVideoTakesTheBonusOffTheServerAndTheLocalTimer) {
    // The gun's instance id serves both as the argument of the server function and as the item
    // passed to Watch(), so one inventory item is followed throughout.
    std::string gun = StaticVariables::idGun[0];
    ASSERT_EQ(Call("AdsTestStartUpgrade", {{"InstanceItemID", gun}}).result["messageValue"], "GOOD");
    long long start = std::stoll(ItemData(gun, "timeUpgrade"));
    ASSERT_NE(GunUpgrade::instance, nullptr);
    LoadDataUpgrade &upgrade = GunUpgrade::instance->LoadDataUpgradeClass;
    upgrade.result_time_up = 100;

    Watch("ReduceUpgradeTime", gun);
    EXPECT_EQ(std::stoll(ItemData(gun, "timeUpgrade")), start - bonus);
    EXPECT_EQ(upgrade.result_time_up, 100 + bonus);
    // The gun id is cleared along with the placement, so a later video does not carry this gun
    // over.
    EXPECT_EQ(ads->gunID, "none");
    EXPECT_FALSE(edit->blankWindow->activeSelf());
}
} // namespace
