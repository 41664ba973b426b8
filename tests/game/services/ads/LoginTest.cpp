#include <gtest/gtest.h>

#include "AccountHarness.h"
#include "ads/RewardedVideoNetwork.h"
#include "engine/Engine.h"
#include "game/services/AdNetworkHelper.h"
#include "game/services/AdsManager.h"

namespace {
// The boot scene's ad service, as the game makes it (without its network helper), on a harness that logs
// a new player in.
TEST(AdsAtLogin, TheLoginAsksForTheFirstVideo) {
    AccountHarness game;
    Application::SetStreamingAssetsPath(TANKS_DATA_DIR);
    GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    game.Boot();
    ASSERT_TRUE(Engine::RunUntil([&] { return game.Scene() == "interface menu"; }, 60.0f));
    ASSERT_NE(AdsManager::instance, nullptr);
    EXPECT_NE(AdsManager::instance->GetComponent<AdNetworkHelper>(), nullptr);
    EXPECT_EQ(RewardedVideoNetwork::LoadRequests(), 1);
    EXPECT_TRUE(Engine::RunUntil([] { return AdsManager::instance->IsLoaded(); }, 2.0f));
}
} // namespace
