#include <gtest/gtest.h>

#include <climits>

#include "CombatFixture.h"
#include "game/battle/combat/BlowTank.h"
#include "game/battle/combat/Bullet.h"
#include "game/battle/combat/Health.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/combat/TankTower.h"
#include "game/battle/flow/GameManager.h"
#include "render/MeshEffect.h"
#include "render/ShapeRenderer.h"

namespace {
Health *HealthOf(TankController *tank) {
    return tank->GetComponent<Health>();
}

// A bot's straight shot is put into the hit box of `victim` in the frame after its bot went: the contact comes
// in the first physics step of that frame, before the shot's own frame has run.
TEST(BotShots, AreHarmlessFromTheMomentTheirBotIsGone) {
    CombatFixture f;
    // The victim is an enemy of the bot and of the local player alike.
    TankController *bot = f.BotTank({0, 0, 0}, Team::Blue);
    TankController *victim = f.BotTank({0, 0, 4}, Team::Red);
    f.Frames(3);
    int32_t id =
        f.relay->Instantiate("RealBullet", {0, 0.4f, 20}, {0, 0, 0, 1}, 0, Bullet::CreationData(bot->gameObject()));
    Ref<Bullet> shot(NetView::Find(id)->GetComponent<Bullet>());
    shot->coreDamage = 15;
    shot->lifeTime = 3;
    shot->botOwner = Ref<GameObject>(bot->gameObject());
    shot->StartTrackForOwnerAlive();
    f.Frames(2);
    Object::Destroy(bot->gameObject());
    f.Frames(1);
    ASSERT_TRUE(shot);
    shot->transform()->SetPosition({0, 0.4f, 4});
    f.Frames(3);
    EXPECT_EQ(HealthOf(victim)->currentHealth, 100) << "no damage";
    EXPECT_EQ(f.LocalInt("DamageAmount"), 0) << "and nothing counted for the master's own player";
    EXPECT_EQ(f.Room("BlueTeamDamage") + f.Room("RedTeamDamage"), 0);
}

// A bot's shot tells every client from its creation that a bot fired it; a player's shot carries nothing.
TEST(BotShots, NameTheirBotFromTheirCreation) {
    CombatFixture f;
    TankController *bot = f.BotTank({0, 0, 0}, Team::Red);
    f.Frames(2);
    EXPECT_TRUE(Bullet::CreationData(nullptr).empty());
    int32_t botShot =
        f.relay->Instantiate("PaperBullet", {0, 3, 0}, {0, 0, 0, 1}, 0, Bullet::CreationData(bot->gameObject()));
    int32_t playerShot = f.relay->Instantiate("PaperBullet", {3, 3, 0}, {0, 0, 0, 1});
    Bullet *a = NetView::Find(botShot)->GetComponent<Bullet>();
    Bullet *b = NetView::Find(playerShot)->GetComponent<Bullet>();
    a->lifeTime = b->lifeTime = 5;
    f.Frames(1);
    EXPECT_TRUE(a->botShot);
    EXPECT_EQ(a->botOwner.get(), bot->gameObject());
    EXPECT_EQ(a->ShooterTank(), bot->gameObject());
    EXPECT_FALSE(b->botShot);
    Object::Destroy(bot->gameObject());
    f.Frames(1);
    EXPECT_EQ(a->ShooterTank(), nullptr) << "a gone bot is nobody, never the local player";
}

// Hits from a peer can be as large as an integer goes and come again and again: the hit points and the
// armour stay where saturating sums put them, and a tank far below zero stays dead.
TEST(HealthTest, HugeAndRepeatedHitsCannotOverflow) {
    struct Case {
        int armor, hp;
        std::vector<int> hits;
        int expectedArmor, expectedHp;
    } cases[] = {
        {0, 100, {INT_MAX, INT_MAX}, 0, INT_MIN}, {INT_MAX, 5, {INT_MAX}, 0, 5},
        {1, INT_MIN + 5, {INT_MAX}, 0, INT_MIN},  {10, 30, {25}, 0, 15},
        {0, INT_MIN, {1, 1}, 0, INT_MIN},
    };
    for (const Case &c : cases) {
        int armor = c.armor, hp = c.hp;
        for (int hit : c.hits)
            Health::ApplyHit(armor, hp, hit);
        EXPECT_EQ(armor, c.expectedArmor);
        EXPECT_EQ(hp, c.expectedHp);
    }

    CombatFixture f;
    TankController *bot = f.BotTank({0, 0, 0}, Team::Red);
    f.Frames(2);
    for (int i = 0; i < 3; ++i)
        bot->View()->RPC("TakeDamage", wire::RpcTarget::All, {int32_t(INT_MAX), int32_t(-999)});
    EXPECT_TRUE(HealthOf(bot)->isDead);
    EXPECT_EQ(HealthOf(bot)->currentHealth, INT_MIN);
    EXPECT_EQ(f.Room("BlueTeamDamage"), INT_MAX) << "the side's total saturates as well";
    Health *health = HealthOf(f.BotTank({5, 0, 0}, Team::Blue));
    f.Frames(2);
    health->maxHealth = INT_MAX;
    health->currentHealth = INT_MAX - 1;
    health->AddHealth(INT_MAX);
    EXPECT_EQ(health->currentHealth, INT_MAX);
}

// The premium gun's look: the premium material on its shape, its sparkle fitted to that shape and a larger
// gun; without a premium, the second bullet upgrade's material; otherwise the template's own.
TEST(GunLook, PremiumAndSecondBulletUpgradeLooks) {
    struct Case {
        int premiumDamage;
        BulletUpgradeType_2 row;
        const char *material; // "premium", "upgrade4" or "" (the template's)
    } cases[] = {{10, BulletUpgradeType_2::None, "premium"},
                 {10, BulletUpgradeType_2::Aim, "premium"},
                 {0, BulletUpgradeType_2::Aim, "upgrade4"},
                 {0, BulletUpgradeType_2::None, ""}};
    for (const Case &c : cases) {
        CombatFixture f;
        GameObject *turret = Prefabs::Instantiate("TankTower_Bullet_0");
        TankTower *tower = turret->GetComponent<TankTower>();
        Color own = tower->Mesh()->color;
        tower->premiumDamage = c.premiumDamage;
        tower->bulletUpgradeType_2 = c.row;
        f.Frames(2);
        std::string m = c.material;
        Color expected = m == "premium"    ? tower->generalPremiumMaterial->color
                         : m == "upgrade4" ? tower->upgrade4material->color
                                           : own;
        EXPECT_EQ(tower->Mesh()->color, expected) << m;
        EXPECT_FLOAT_EQ(turret->transform()->localScale().x, m == "premium" ? 1.4f : 1.0f);
        ASSERT_EQ(static_cast<bool>(tower->premiumEffect), m == "premium");
        if (tower->premiumEffect) {
            EXPECT_EQ(tower->premiumEffect->transform()->parent(), turret->transform());
            EXPECT_EQ(tower->premiumEffect->GetComponent<MeshEffect>()->fittedShape(), tower->Mesh());
        }
    }
}

// The stand-alone wreck preview: at a key press the whole tank gives way to the broken one, whose loose parts
// the blast throws.
TEST(BlowTankTest, AKeyBreaksTheTankAndThrowsItsParts) {
    CombatFixture f;
    GameObject *normal = GameObject::Create("normal");
    GameObject *broken = GameObject::Create("broken");
    GameObject *part = f.scene.Box({0.5f, 0.2f, 0}, {0.4f, 0.4f, 0.4f}, 1.0f, false);
    part->transform()->SetParent(broken->transform(), true);
    GameObject *far = f.scene.Box({8, 0.2f, 0}, {0.4f, 0.4f, 0.4f}, 1.0f, false);
    broken->SetActive(false);
    BlowTank *preview = GameObject::Create("BlowTank")->AddComponent<BlowTank>();
    preview->normal = Ref<GameObject>(normal);
    preview->broken = Ref<GameObject>(broken);
    preview->blowPos = Ref<Transform>(GameObject::Create("blowPos")->transform());
    f.Frames(30);
    EXPECT_TRUE(normal->activeSelf());
    EXPECT_FALSE(broken->activeSelf());
    Vector3 before = part->transform()->position(), farBefore = far->transform()->position();
    Input::KeyDown(KeyCode::Space);
    f.Frames(1);
    Input::KeyUp(KeyCode::Space);
    f.Frames(10);
    EXPECT_FALSE(normal->activeSelf());
    EXPECT_TRUE(broken->activeSelf());
    EXPECT_GT(Vector3::Distance(part->transform()->position(), before), 0.2f) << "thrown by the blast";
    EXPECT_LT(Vector3::Distance(far->transform()->position(), farBefore), 0.05f) << "out of its reach";
}
} // namespace
