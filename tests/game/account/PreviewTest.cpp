/*
 * Tests the model in the menu that shows the player's tank, gun and pen. Templates and assets are
 * registered first, then the loadout comes either from the account through LoadPlayerData or from
 * values set directly on the AssetManager before UpdatePreview. The shapes built under the preview
 * are compared with a separate copy of the same template, so the expected kind, size and color
 * come from the template and not from constants here. All of this goes through the one
 * AssetManager instance, whose current values decide what is built.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/Engine.h"
#include "game/account/PlayerPreview.h"
#include "game/battle/combat/CombatTemplates.h"
#include "game/battle/combat/TankTower.h"
#include "game/foundation/AssetManager.h"
#include "relay/Relay.h"
#include "render/MeshEffect.h"
#include "render/ShapeRenderer.h"

namespace {
// The menu with the asset registry and the game's object templates, as the game has them when it starts.
class PreviewTest : public MenuFixture {
protected:
    // An asset manager is added only if the menu brought none, as FillAssets needs an instance to
    // fill. The constructor leaves preview null if the menu has no preview, which the first test
    // asserts.
    PreviewTest() {
        if (!AssetManager::instance)
            GameObject::Create("AssetManager")->AddComponent<AssetManager>();
        CombatTemplates::Register(Relay::Client());
        CombatTemplates::FillAssets(*AssetManager::instance);
        preview = FindObjectOfType<PlayerPreview>();
    }
    // The first shape of a template part as the window would draw it, read from an unwoken copy.
    static ShapeRenderer *TemplateMesh(const std::string &name, GameObject *&holder) {
        // The holder is switched off before the copy is made beneath it, which keeps the copy's
        // components from waking. It is handed back so a caller can tell where the copied tree
        // ends when walking up through parents.
        holder = GameObject::Create("holder");
        holder->SetActive(false);
        GameObject *copy = Prefabs::Instantiate(name, Vector3::zero(), Quaternion::identity(), holder->transform());
        return copy->GetComponentInChildren<ShapeRenderer>(true);
    }
    // Counts direct children only. rfind with position 0 is a prefix test, and children already
    // marked for destruction are left out, so a look that is being replaced is not counted along
    // with its successor.
    int Shapes(const Ref<GameObject> &part) const {
        int n = 0;
        for (Transform *child : part->transform()->Children())
            n += child->gameObject()->name.rfind("Look ", 0) == 0 && !child->gameObject()->IsDestroying();
        return n;
    }
    PlayerPreview *preview = nullptr;
};

// Loaded from the account (the starter paper gun, the first tank and pen): the preview shows the tank's,
// the gun's and the pen's shapes as their templates have them, and writes the loadout.
TEST_F(PreviewTest, ALoadShowsTheEquippedTankGunAndPen) {
    ASSERT_NE(preview, nullptr);
    preview->LoadPlayerData();
    // The spinner going off marks the end of the load. One more frame runs before the parts are
    // counted.
    ASSERT_TRUE(Engine::RunUntil([&] { return !preview->loaddingSpinner->activeSelf(); }, 5));
    Engine::RunFrames(1);
    AssetManager *assets = AssetManager::instance;
    EXPECT_EQ(assets->currentBaseTowerType, TowerBaseType::Paper);
    EXPECT_GT(Shapes(preview->tank), 1) << "hull and tracks";
    EXPECT_GT(Shapes(preview->gun), 1) << "turret and barrel";
    EXPECT_GT(Shapes(preview->pen), 0);
    EXPECT_TRUE(preview->gun->activeSelf());
    GameObject *holder = nullptr;
    ShapeRenderer *turret =
        TemplateMesh(assets->GetTower(TowerBaseType::Paper, TowerUpgradeType_1::None)->prefab, holder);
    // The preview's mesh and the template's are different objects, so they are compared by kind,
    // size and color rather than by pointer.
    ShapeRenderer *mesh = PlayerPreview::MeshOf(preview->gun.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->kind, turret->kind);
    EXPECT_EQ(mesh->size, turret->size);
    EXPECT_EQ(mesh->color, turret->color);
    // The starter gun has no premium, so no effect object may exist.
    EXPECT_FALSE(preview->premEffect);
}

// The gun's look by its premium and second bullet row, and the rest of the build, from the registry alone.
TEST_F(PreviewTest, TheBuildFollowsTheLoadoutsLooks) {
    // Premium damage wins over the bullet row: damage 5 with Aim still gives the premium look.
    // With damage 0 the row decides, and NeighborsDamage gives upgrade4 while None keeps the
    // template's own color.
    struct Case {
        int premiumDamage;
        BulletUpgradeType_2 row;
        const char *look; // "premium", "upgrade4", "own"
    } cases[] = {{10, BulletUpgradeType_2::None, "premium"},
                 {0, BulletUpgradeType_2::NeighborsDamage, "upgrade4"},
                 {0, BulletUpgradeType_2::None, "own"},
                 {5, BulletUpgradeType_2::Aim, "premium"}};
    AssetManager *assets = AssetManager::instance;
    assets->currentBaseTowerType = TowerBaseType::Rockets;
    assets->currentUpgradeTowerType_1 = TowerUpgradeType_1::Rifle;
    assets->currentTankType = TankType::Heavy;
    assets->currentTankLevel = TankLevel::Level2;
    GameObject *holder = nullptr;
    ShapeRenderer *turret =
        TemplateMesh(assets->GetTower(TowerBaseType::Rockets, TowerUpgradeType_1::Rifle)->prefab, holder);
    GameObject *towerObject = turret->gameObject();
    // The shape may sit deep inside the template, so this climbs until the parent is the holder.
    // The object reached is the template's root, which carries the TankTower with the materials
    // needed below.
    while (towerObject->transform()->parent() && towerObject->transform()->parent()->gameObject() != holder)
        towerObject = towerObject->transform()->parent()->gameObject();
    const TankTower *tower = towerObject->GetComponent<TankTower>();
    for (const Case &c : cases) {
        assets->currentPremiumDamage = c.premiumDamage;
        assets->currentBulletUpgradeType_2 = c.row;
        preview->UpdatePreview();
        // The frames let the objects of the previous case go before effects are counted further
        // down.
        Engine::RunFrames(2);
        std::string look = c.look;
        ShapeRenderer *mesh = PlayerPreview::MeshOf(preview->gun.get());
        ASSERT_NE(mesh, nullptr);
        Color expected = look == "premium"    ? tower->generalPremiumMaterial->color
                         : look == "upgrade4" ? tower->upgrade4material->color
                                              : turret->color;
        EXPECT_EQ(mesh->color, expected) << look;
        EXPECT_FLOAT_EQ(preview->gun->transform()->localScale().x, look == "premium" ? 1.4f : 1.0f) << look;
        EXPECT_EQ(static_cast<bool>(preview->premEffect), look == "premium") << look;
        if (preview->premEffect) {
            // The effect hangs on the preview, not on the gun, so it does not inherit the gun's
            // 1.4 scale. It is fitted to the gun's current mesh, which has to be the one from this
            // build.
            EXPECT_EQ(preview->premEffect->transform()->parent(), preview->transform());
            EXPECT_EQ(preview->premEffect->GetComponent<MeshEffect>()->fittedShape(), mesh);
        }
        // The order of the cases matters here: the effect of the first must be gone in the second
        // and third, and the fourth must bring back exactly one.
        EXPECT_EQ(FindObjectsOfType<MeshEffect>().size(), look == "premium" ? 1u : 0u) << "one effect at a time";
    }
    EXPECT_FLOAT_EQ(preview->tank->transform()->localPosition().y, -1.03f) << "a heavy tank's height";

    preview->penNum = 4;
    // With no tower type the gun object is switched off rather than left showing the last gun. The
    // pen effect is on for penNum 4 and off for 2, both taking hold within UpdatePreview, without
    // a frame.
    assets->currentBaseTowerType = TowerBaseType::None;
    preview->UpdatePreview();
    EXPECT_TRUE(preview->penEffect->activeSelf());
    EXPECT_FALSE(preview->gun->activeSelf()) << "no gun equipped";
    preview->penNum = 2;
    preview->UpdatePreview();
    EXPECT_FALSE(preview->penEffect->activeSelf());
}
} // namespace
