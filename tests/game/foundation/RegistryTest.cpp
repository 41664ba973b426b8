/*
 * Checks how names, indexes and text codes turn into game objects and sounds: gun names against
 * numeric kinds, tower and body templates by kind or index, pen names, and UI sound codes. The
 * fixture tests share one AssetManager filled by hand, so every expected index and name can be
 * read off SetUp. The other two tests call static functions and need no engine objects.
 */
#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/SoundManagerUI.h"

namespace {
class Registry : public testing::Test {
protected:
    void SetUp() override {
        assets = GameObject::Create("AssetManager")->AddComponent<AssetManager>();
        // Two entries share Paper and Rifle. The template lookup is expected to return the earlier
        // one, so their order matters.
        assets->tankTowers = {{"tower paper", TowerBaseType::Paper, TowerUpgradeType_1::None},
                              {"tower paper rifle", TowerBaseType::Paper, TowerUpgradeType_1::Rifle},
                              {"tower paper rifle 2", TowerBaseType::Paper, TowerUpgradeType_1::Rifle}};
        assets->tankBodies = {{"light 1", TankType::Light, TankLevel::Level1},
                              {"heavy 3", TankType::Heavy, TankLevel::Level3}};
        assets->pens = {"pen 0", "pen 1"};
    }
    EngineContext ctx;
    AssetManager *assets = nullptr;
};
} // namespace

TEST(GunKinds, CatalogIdsAndKinds) {
    struct Case {
        const char *id;
        // Kind 0 stands for an unknown name. Such rows skip the reverse lookup, since id 0 gives
        // "none" and not the name.
        int kind;
    } cases[] = {{"PaperGun", 1},   {"BulletGun", 2},  {"LaserGun", 3},  {"ElectricityGun", 4}, {"GrenadesGun", 5},
                 {"RocketsGun", 6}, {"GrenadeGun", 0}, {"RocketGun", 0}, {"papergun", 0},       {"", 0}};
    for (auto &c : cases) {
        EXPECT_EQ(static_cast<int>(AssetManager::GetTowerIdByName(c.id)), c.kind) << c.id;
        if (c.kind > 0) {
            EXPECT_EQ(AssetManager::GetTowerNameByID(c.kind), c.id);
        }
    }
    for (int id : {0, 7, -1, 100})
        EXPECT_EQ(AssetManager::GetTowerNameByID(id), "none") << id;
}

TEST_F(Registry, TemplatesByKindAndType) {
    ASSERT_NE(assets->GetTower(TowerBaseType::Paper, TowerUpgradeType_1::Rifle), nullptr);
    EXPECT_EQ(assets->GetTower(TowerBaseType::Paper, TowerUpgradeType_1::Rifle)->prefab, "tower paper rifle");
    EXPECT_EQ(assets->GetTower(TowerBaseType::Laser, TowerUpgradeType_1::None), nullptr);
    EXPECT_EQ(assets->GetTankBody(TankType::Heavy, TankLevel::Level3)->prefab, "heavy 3");
    EXPECT_EQ(assets->GetTankBody(TankType::Medium, TankLevel::Level1), nullptr);
}

TEST_F(Registry, IndexesFromDataAreRangeChecked) {
    assets->SetTankTypeAndLevelByIndex(1);
    EXPECT_EQ(assets->currentTankType, TankType::Heavy);
    // Two bodies and two pens make 0 and 1 the valid indexes, so 2 is the first one past the end.
    for (int bad : {-1, 2, 1000}) {
        LogCapture log;
        assets->SetTankTypeAndLevelByIndex(bad);
        EXPECT_EQ(assets->currentTankType, TankType::Heavy) << bad;
        EXPECT_EQ(assets->GetTankBodyByIndex(bad), nullptr);
        EXPECT_EQ(assets->GetPen(bad), "");
        // One error for each of the three calls above. The selection made with index 1 must
        // survive all of them.
        EXPECT_EQ(log.Count(LogLevel::Error), 3) << bad;
    }
    EXPECT_EQ(assets->GetPen(1), "pen 1");
}

TEST_F(Registry, TheFirstRegistryStays) {
    auto *second = GameObject::Create("AssetManager copy")->AddComponent<AssetManager>();
    // The duplicate's object is looked up only after a frame has run. From then on second may
    // dangle, so it is never dereferenced.
    Engine::RunFrames(1);
    EXPECT_EQ(AssetManager::instance, assets);
    EXPECT_EQ(GameObject::Find("AssetManager copy"), nullptr);
    (void)second;
}

TEST(UiSoundCodes, ParseExactlyTwoIndexes) {
    struct Case {
        const char *code;
        bool ok;
        int clip, source;
    } cases[] = {
        {"13,0", true, 13, 0},
        {"1,1", true, 1, 1},
        {"22,0", true, 22, 0},
        {"3", false, 0, 0},
        {"1,2,3", false, 0, 0},
        {"a,0", false, 0, 0},
        {",", false, 0, 0},
        {"", false, 0, 0},
        {" 1,0", false, 0, 0},
        {"1,0x", false, 0, 0},
        {"99999999999,0", false, 0, 0},
    };
    for (auto &c : cases) {
        int clip = 0, source = 0;
        // The outputs are compared only after a successful parse; what they hold after a refusal
        // is not laid down here.
        EXPECT_EQ(SoundManagerUI::ParseCode(c.code, clip, source), c.ok) << c.code;
        if (c.ok) {
            EXPECT_EQ(clip, c.clip) << c.code;
            EXPECT_EQ(source, c.source) << c.code;
        }
    }
}
