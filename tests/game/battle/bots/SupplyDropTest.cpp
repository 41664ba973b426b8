/*
 * Exercises supply drops from the airplane's flight to the crate's effect on tanks. Each test
 * builds a scene with its own spawn and drop points, then advances frames so that the manager,
 * plane, crates and tanks act on one another. The flight tests go through the drop manager, while
 * the pickup and bomb tests place a crate directly through the relay and follow it by its network
 * id. Config values and room properties are set before the crate exists, so the expected healing
 * and damage follow from known numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "combat/CombatFixture.h"
#include "engine/Engine.h"
#include "game/battle/combat/Airplane.h"
#include "game/battle/combat/AirplaneSpawnPoint.h"
#include "game/battle/combat/DropObjectManager.h"
#include "game/battle/combat/DropPoint.h"
#include "game/battle/combat/DroppedObject.h"
#include "game/battle/combat/Health.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/SupplyTemplates.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/GameCloudPreference.h"

namespace {
struct DropScene {
    CombatFixture f{Team::Blue, 4};
    DropObjectManager *manager = nullptr;

    // The points are created before the manager, so they are already in the scene when its first
    // frame runs. Either list may be empty.
    DropScene(std::vector<Vector3> spawns, std::vector<Vector3> drops) {
        SupplyTemplates::Register(*f.relay);
        for (Vector3 p : spawns)
            GameObject::Create("AirplaneSpawn")->AddComponent<AirplaneSpawnPoint>()->transform()->SetPosition(p);
        for (Vector3 p : drops)
            GameObject::Create("DropPoint")->AddComponent<DropPoint>()->transform()->SetPosition(p);
        manager = GameObject::Create("Drops")->AddComponent<DropObjectManager>();
        manager->dropObjectPrefabs = {SupplyTemplates::CrateTemplate(2)};
        f.Frames(1);
    }
};

// The airplane flies over its drop point, the crate comes down there and rests on the ground; the airplane
// is gone 8 s after it was sent. A drop point straight below the spawn drops at once with no broken heading.
TEST(SupplyDrop, CrateFallsAtTheDropPointInsideTheMap) {
    struct Row {
        Vector3 spawn, drop;
    };
    // In the last row spawn and drop share x and z, so the horizontal offset is zero and has no
    // direction to normalise.
    for (const Row &row : {Row{{-25, 12, 0}, {3, 0, 4}}, Row{{0, 12, 25}, {-8, 0, -8}}, Row{{5, 12, 5}, {5, 0, 5}}}) {
        DropScene s({row.spawn}, {row.drop});
        ASSERT_TRUE(s.manager->SpawnAirplane());
        Airplane *plane = FindObjectOfType<Airplane>();
        ASSERT_NE(plane, nullptr);
        ASSERT_TRUE(Engine::RunUntil([] { return FindObjectOfType<DroppedObject>() != nullptr; }, 8));
        DroppedObject *crate = FindObjectOfType<DroppedObject>();
        // Taken as soon as the crate is seen, so this checks where it was released; the later
        // reading checks where it came to rest.
        Vector3 at = crate->transform()->position();
        EXPECT_LT(std::hypot(at.x - row.drop.x, at.z - row.drop.z), Airplane::DropDistance);
        // A heading computed from a zero offset would show up here as NaN.
        EXPECT_TRUE(std::isfinite(plane->transform()->position().x));
        // Counted from the crate's appearance, so more than 8 s have passed since the plane was
        // sent. The plane is looked up afresh afterwards because the old pointer may no longer be
        // valid.
        s.f.Seconds(8.5f);
        EXPECT_EQ(FindObjectOfType<Airplane>(), nullptr);
        at = crate->transform()->position();
        EXPECT_NEAR(at.y, DroppedObject::RestHeight, 1e-4);
        EXPECT_LT(std::fabs(at.x), 20.0f);
        EXPECT_LT(std::fabs(at.z), 20.0f);
        EXPECT_TRUE(crate->playedLandingSound);
    }
}

TEST(SupplyDrop, MapWithoutPointsSendsNothing) {
    for (bool spawns : {false, true}) {
        // Opened before the scene so that warnings logged during setup count too.
        LogCapture log;
        DropScene s(spawns ? std::vector<Vector3>{{0, 12, 0}} : std::vector<Vector3>{}, {});
        EXPECT_FALSE(s.manager->SpawnAirplane());
        // An expired timer makes the manager try by itself as well, yet the total must stay at one
        // warning.
        s.manager->spawnTimer = -1;
        s.f.Frames(2);
        EXPECT_EQ(FindObjectOfType<Airplane>(), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "warned once";
    }
}

// Two tanks that touch a heal crate in the same step: one of them gets it, and the crate goes.
TEST(SupplyDrop, CrateAppliesOnceWhenTwoTanksTouchItTogether) {
    DropScene s({}, {});
    s.f.config->healHP = 30;
    TankController *a = s.f.BotTank({-0.6f, 0, 0}, Team::Red);
    TankController *b = s.f.BotTank({0.6f, 0, 0}, Team::Blue);
    s.f.Frames(3);
    for (TankController *tank : {a, b}) {
        Health *health = tank->GetComponent<Health>();
        health->maxHealth = 100;
        // Half health leaves room for the full 30 on either tank, so healing both would add up to
        // 60 instead of being hidden by the maximum.
        health->currentHealth = 50;
    }
    int32_t id = s.f.relay->Instantiate(SupplyTemplates::CrateTemplate(2), {0, 0.6f, 0}, {0, 0, 0, 1});
    // Proves the crate existed, so that its absence later means removal.
    ASSERT_NE(NetView::Find(id), nullptr);
    s.f.Frames(3);
    int healed = 0;
    for (TankController *tank : {a, b})
        healed += tank->GetComponent<Health>()->currentHealth - 50;
    EXPECT_EQ(healed, 30);
    EXPECT_EQ(NetView::Find(id), nullptr) << "the master removes a picked-up crate";
}

// A bomb blows up once, 0.1 s into the action phase of its round, hurting tanks within its radius.
TEST(SupplyDrop, BombBlowsUpOnceInItsRound) {
    DropScene s({}, {});
    s.f.config->bombTurnsDuration = 2;
    s.f.config->bombRadius = 3;
    s.f.config->bombDamage = 60;
    s.f.gm->SetRoomProperties("Turns", 10);
    TankController *near = s.f.BotTank({1, 0, 0}, Team::Red);
    TankController *far = s.f.BotTank({8, 0, 0}, Team::Red);
    s.f.Frames(3);
    int32_t id = s.f.relay->Instantiate(SupplyTemplates::CrateTemplate(1), {0, 0.6f, 0}, {0, 0, 0, 1});
    s.f.Frames(2);
    auto *bomb = NetView::Find(id)->GetComponent<DroppedObject>();
    // Turns count down: created at 10 with a duration of 2, the bomb is due at 10 - 2 = 8.
    EXPECT_EQ(bomb->explosionTurn, 8);
    int nearHealth = near->GetComponent<Health>()->currentHealth;
    s.f.gm->turn = 1;
    // With 4.9 left marking 0.1 s into the phase, 4.95 is only 0.05 s in, too early even once the
    // round is right.
    s.f.gm->remainTimePerTurn = 4.95;
    s.f.Frames(2);
    s.f.gm->SetRoomProperties("Turns", 8);
    s.f.Frames(2);
    EXPECT_TRUE(NetView::Find(id)) << "not before 0.1 s into the phase";
    s.f.gm->remainTimePerTurn = 4.9;
    s.f.Frames(2);
    EXPECT_EQ(NetView::Find(id), nullptr);
    // Measured from the hit collider (on the ground) to the crate (0.6 up): 60 / 3 * (3 - 1.166) -> 36.
    EXPECT_EQ(DroppedObject::BombDamage(60, 3, std::hypot(1.0f, 0.6f)), 36);
    // 20 * 1.834 is about 36.68, and the fraction is dropped.
    EXPECT_EQ(near->GetComponent<Health>()->currentHealth, nearHealth - 36);
    EXPECT_EQ(far->GetComponent<Health>()->currentHealth, far->GetComponent<Health>()->maxHealth);
}
} // namespace
