/*
 * Checks how a tank's tower turns a Shoot call into shots: their timing, number, life, scale and
 * damage, and how the automatic shot chooses its target. Most tests arm a tank through ArmedTank,
 * call Shoot, then let a ShotLog step the engine, because a series spreads its shots over later
 * frames. Each case builds its own CombatFixture, so no case counts another's shots.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "CombatFixture.h"
#include "game/battle/combat/Bullet.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/TankAutoShot.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/combat/TankTower.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/GameCloudPreference.h"

namespace {
// Runs frames one by one and notes the frame in which each shot first exists.
struct ShotLog {
    // Keyed by network id, so a shot that lives for many frames is noted once and still counts
    // after it is gone.
    std::map<int32_t, int> firstFrame;
    // A shot may end while the log is still running; its Ref then tests false instead of dangling.
    std::map<int32_t, Ref<Bullet>> shots;
    void Run(int frames) {
        for (int i = 1; i <= frames; ++i) {
            Engine::RunFrames(1);
            ++frame;
            for (Bullet *b : FindObjectsOfType<Bullet>()) {
                int32_t id = NetView::IdOf(b->gameObject());
                if (!firstFrame.count(id)) {
                    firstFrame[id] = frame;
                    shots[id] = Ref<Bullet>(b);
                }
            }
        }
    }
    // The map is in id order, so the frames are sorted here. Shots of the same frame keep an entry
    // each: a volley of 16 gives 16 equal numbers.
    std::vector<int> Frames() const {
        std::vector<int> out;
        for (auto &[id, f] : firstFrame)
            out.push_back(f);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Carries on from one Run to the next, so frames count from the log's creation.
    int frame = 0;
};

// The gun's kind and row go into the player properties before the tank is created, and three
// frames then pass before the tower is handed out.
TankTower *ArmedTank(CombatFixture &f, int kind, int row) {
    f.relay->SetLocalPlayerProperties({{"TowerType", int32_t(kind)}, {"TowerTypeUpgrade", int32_t(row)}});
    TankController *tank = f.PlayerTank({0, 0, 0});
    Engine::RunFrames(3);
    return tank->tankTower.get();
}

// Half a second of frame time before the first shot, then one each time more than the interval has
// passed, the overshoot dropped; written with exact binary frame lengths.
TEST(TurretTest, SeriesSchedule) {
    // With 1/64 s frames the first shot comes at 0.5 * 64 = frame 32. An interval of 0.25 s is
    // exactly 16 frames, which is not yet more than the interval, so the next shot waits for the
    // 17th: 32 + 17 = 49.
    struct Case {
        float frame, rateOfFire;
        std::vector<int> frames;
    } cases[] = {{1.0f / 64, 0.25f, {32, 49, 66, 83, 100, 117, 134}},
                 {1.0f / 32, 0.25f, {16, 25, 34, 43, 52, 61, 70}},
                 {1.0f / 32, 0.0625f, {16, 19, 22, 25, 28, 31, 34}}};
    for (const Case &c : cases) {
        CombatFixture f;
        Engine::frameLength = c.frame;
        TankTower *tower = ArmedTank(f, 2, 0);
        ASSERT_NE(tower, nullptr);
        ASSERT_EQ(tower->bulletsAmount, 7);
        tower->rateOfFire = c.rateOfFire;
        tower->Shoot();
        ShotLog log;
        log.Run(140);
        EXPECT_EQ(log.Frames(), c.frames) << c.frame << " " << c.rateOfFire;
    }
}

TEST(TurretTest, ShotgunVolleyAndAmmoBonus) {
    CombatFixture f;
    TankTower *tower = ArmedTank(f, 1, 1);
    ASSERT_EQ(tower->bulletsAmount, 8);
    TankController *tank = tower->TankContrScript.get();
    f.config->incAmmoShootsDuration = 1;
    // The multiplier applies to the whole volley: 8 shots become 16.
    tank->SetIncreasedAmmo(2);
    tower->Shoot();
    ShotLog log;
    log.Run(40);
    EXPECT_EQ(log.firstFrame.size(), 16u) << "one volley, doubled";
    std::vector<int> shotFrames = log.Frames();
    // The set drops equal frames, so a size of 1 proves that the whole volley appeared at once.
    std::set<int> frames(shotFrames.begin(), shotFrames.end());
    EXPECT_EQ(frames.size(), 1u);
    for (auto &[id, shot] : log.shots)
        if (shot) {
            EXPECT_NEAR(shot->transform()->localScale().x, 1 / 2.1f, 1e-4f);
            EXPECT_EQ(shot->lifeTime <= 7, true);
        }
    tower->Shoot(); // the bonus is used up: the multiplier resets first
    log.Run(40);
    // The same log still holds the first volley, so the plain second one brings the total to 24.
    EXPECT_EQ(log.firstFrame.size(), 16u + 8u);
}

TEST(TurretTest, PerKindShotValues) {
    struct Case {
        int kind, row;
        // The life a shot starts with, not what is left when it is checked; row 0 of kind 2, for
        // example, gives 2.7 * 0.25 = 0.675 s.
        float lifeTime, scale;
    } cases[] = {{2, 0, 2.7f * 0.25f, 1},
                 {3, 2, 2.8f * 1.3f * 0.25f, 1},
                 {4, 0, 5.6f / 3, 1},
                 {4, 1, 5.6f * 0.8f / 5, 1 / 2.1f},
                 {2, 3, 2.7f * 1.7f * 0.25f, 2.5f},
                 {1, 0, 7, 1},
                 {5, 0, 7, 1},
                 {6, 0, 7, 1}};
    for (const Case &c : cases) {
        CombatFixture f;
        TankTower *tower = ArmedTank(f, c.kind, c.row);
        ASSERT_NE(tower, nullptr) << c.kind;
        tower->Shoot();
        ShotLog log;
        log.Run(32);
        ASSERT_FALSE(log.shots.empty()) << c.kind << "/" << c.row;
        // Both maps share their keys, so begin() names the same shot in each. It must still exist
        // after the run, as its fields are read below.
        Bullet *shot = log.shots.begin()->second.get();
        ASSERT_NE(shot, nullptr);
        // A shot's lifeTime counts down, so the time since its first frame is added back before
        // comparing.
        EXPECT_NEAR(shot->lifeTime + Time::deltaTime * (log.frame - log.firstFrame.begin()->second), c.lifeTime, 0.05f)
            << c.kind << "/" << c.row;
        EXPECT_NEAR(shot->transform()->localScale().x, c.scale, 1e-4f) << c.kind << "/" << c.row;
        EXPECT_EQ(shot->coreDamage, static_cast<int>(tower->damage));
        EXPECT_FALSE(shot->fakeBullet);
        EXPECT_FALSE(shot->botOwner);
    }
}

TEST(TurretTest, GunTestCompoundsTheFirstRow) {
    CombatFixture f;
    f.gm->gmType = GameModeType::Tutorial;
    f.relay->SetRoomProperties({{"isForGunTest", "true"}});
    TankTower *tower = ArmedTank(f, 2, 2);
    // A tutorial player's tank carries the paper gun; mount a rifle bullet gun by hand.
    ASSERT_NE(tower, nullptr);
    // The kind and upgrade are set before the two tuning calls, so the damage below is the
    // rifle's: 15 * 1.15 = 17.25.
    tower->baseType = TowerBaseType::Bullet;
    tower->upgradeType_1 = TowerUpgradeType_1::Rifle;
    tower->StartTune();
    tower->FirstUpgrade();
    float once = tower->damage;
    EXPECT_NEAR(once, 15 * 1.15f, 1e-4f);
    tower->Shoot();
    // No frame runs between the calls, so Shoot itself raises the damage: 17.25 to 19.8375, then
    // to about 22.81.
    EXPECT_NEAR(tower->damage, 15 * 1.15f * 1.15f, 1e-3f);
    tower->Shoot();
    EXPECT_NEAR(tower->damage, 15 * 1.15f * 1.15f * 1.15f, 1e-3f);
}

TEST(TurretTest, AutoShotPicksTheNearestEnemyOncePerPhase) {
    CombatFixture f;
    f.relay->SetLocalPlayerProperties({{"TowerType", int32_t(5)}, {"TowerTypeUpgrade", int32_t(0)}});
    TankController *tank = f.PlayerTank({0, 0, 0});
    TankAutoShot *autoShot = tank->gameObject()->AddComponent<TankAutoShot>();
    // Nearer than either enemy in range, so choosing by distance alone would pick this ally.
    TankController *ally = f.BotTank({0, 0, 1.5f}, Team::Blue);
    TankController *far = f.BotTank({2.5f, 0, 0}, Team::Red); // within 2 x 1.3 for grenades
    TankController *near = f.BotTank({-2.2f, 0, 0}, Team::Red);
    f.BotTank({0, 0, -2.7f}, Team::Red); // out of range
    f.Frames(3);
    (void)ally;
    (void)far;
    // Even with enemies in range, nothing may fire while turn is 0.
    f.gm->turn = 0;
    f.Frames(2);
    EXPECT_FALSE(autoShot->shooted);
    f.gm->turn = 1;
    f.gm->remainTimePerTurn = 6;
    f.Frames(20);
    EXPECT_FALSE(autoShot->shooted) << "outside [1.5, 5.25]";
    f.gm->remainTimePerTurn = 3;
    f.Frames(10);
    ASSERT_TRUE(autoShot->shooted);
    ASSERT_TRUE(autoShot->aimTarget);
    EXPECT_EQ(autoShot->aimTarget->gameObject(), near->gameObject());
    // 2 x 1.3 = 2.6, which takes in the enemies at 2.2 and 2.5 but not the one at 2.7.
    EXPECT_NEAR(autoShot->attackRadius, 2.6f, 1e-4f);
}
} // namespace
