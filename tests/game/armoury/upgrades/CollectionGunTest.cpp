/*
 * Checks how fully upgraded guns enter the collection, an array of 18 flags with three per gun
 * kind, one for each branch of the first row. Loading a gun from its slot sets its flag in
 * StaticVariables::collectionsGun, saves the whole array to the server as a comma-separated list
 * and updates the window and pictures. Each flow therefore grants a gun, loads it and runs a few
 * frames so that the save can finish.
 */
#include <gtest/gtest.h>

#include "UpgradeTestSupport.h"
#include "backend/Backend.h"
#include "game/armoury/CollectionGun.h"
#include "ui/Image.h"

namespace {
struct Collection : UpgradeFixture {
    Collection() { collection = FindObjectOfType<CollectionGun>(); }
    std::string Saved() { return ServerUserData(CollectionGun::Key).value_or(""); }
    CollectionGun *collection = nullptr;
};

TEST_F(Collection, AFullyUpgradedGunEntersByKindAndFirstTowerBranch) {
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(collection->arrayStateGun, &StaticVariables::collectionsGun);
    struct Case {
        const char *itemId, *t1, *b2;
        int entry; // -1: none
    } cases[] = {{"LaserGun", "2", "1", 7},
                 {"LaserGun", "3", "2", 8},
                 {"RocketsGun", "1", "3", 15},
                 {"PaperGun", "2", "0", -1},
                 {"ElectricityGun", "1", "0", -1}};
    int slot = 1;
    for (const Case &c : cases) {
        // The array is static and the window stays as the last case left it, so both are reset
        // before the next gun.
        StaticVariables::collectionsGun.fill(0);
        collection->m_windowCollections->SetActive(false);
        // An entry is kind * 3 + t1 - 1: LaserGun is kind 2, so t1 = 2 gives 7. With b2 = 0 the
        // last row is undone and no entry is set.
        Grant({{"itemId", c.itemId}, {"t1", c.t1}, {"t2", "1"}, {"b1", "1"}, {"b2", c.b2}});
        LoadGun(slot++);
        Engine::RunFrames(5);
        std::string saved = Saved();
        ASSERT_EQ(std::count(saved.begin(), saved.end(), ','), 17) << saved;
        for (int e = 0; e < 18; ++e)
            EXPECT_EQ(StaticVariables::collectionsGun[static_cast<size_t>(e)], e == c.entry ? 1 : 0)
                << c.itemId << " entry " << e;
        // 18 digits and 17 commas make 35 characters, so the comparison covers exactly the list.
        EXPECT_EQ(saved.substr(0, 35), collection->GetValueCollectionGun().substr(0, 35));
        EXPECT_EQ(collection->m_windowCollections->activeSelf(), c.entry >= 0) << c.itemId;
        if (c.entry >= 0) {
            Image *picture = collection->m_guns[static_cast<size_t>(c.entry)].get();
            EXPECT_EQ(picture->color.a, 1.0f);
            EXPECT_FALSE(picture->transform()->GetChild(0)->gameObject()->activeSelf());
        }
    }
    EXPECT_FALSE(Armed());
}

TEST_F(Collection, AnEntryAlreadySetOpensNoWindowAndIsNeverCleared) {
    Grant({{"itemId", "BulletGun"}, {"t1", "1"}, {"t2", "1"}, {"b1", "1"}, {"b2", "1"}});
    // BulletGun is kind 1 with branch 1, so its own entry is 3. Entry 17 belongs to no gun granted
    // here and shows that a save keeps it.
    StaticVariables::collectionsGun[3] = 1;
    StaticVariables::collectionsGun[17] = 1;
    LoadGun(1);
    Engine::RunFrames(5);
    EXPECT_FALSE(collection->m_windowCollections->activeSelf());
    EXPECT_EQ(Saved(), "0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,1");
    collection->UI_controll();
    EXPECT_EQ(collection->m_guns[0]->color.a, 0.0f);
    EXPECT_TRUE(collection->m_guns[0]->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(Collection, CheckCollectionPicksTheArgumentOfTheScreensKind) {
    // The names follow the parameter order; a kind outside the six gets the first argument.
    const char *ids[] = {"PaperGun", "BulletGun", "LaserGun", "ElectricityGun", "GrenadesGun", "RocketsGun", "Other"};
    const int expected[] = {10, 11, 12, 13, 14, 15, 10};
    for (size_t i = 0; i < std::size(ids); ++i) {
        GunUpgrade::nameBasa = ids[i];
        EXPECT_EQ(collection->CheckCollection(10, 11, 12, 13, 14, 15), expected[i]) << ids[i];
    }
}
} // namespace
