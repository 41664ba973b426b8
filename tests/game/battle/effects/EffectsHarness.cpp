/*
 * Prepares a battle for tests of sounds and visuals, then records which objects appear in it. The
 * constructor sets up sound, balance and loadout, so it comes before Enter opens the map; Watch
 * then steps frames and adds to the names that Saw looks up.
 */
#include "EffectsHarness.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "game/battle/combat/CombatLayers.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/combat/TankTower.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/scenes/FoundationScenes.h"
#include "physics/BoxCollider.h"

EffectsBattle::EffectsBattle(TowerBaseType gun, TankType body) : audio(std::make_unique<RecordingAudioOutput>()) {
    CreateSoundManager();
    GameObject::Create("GameCloudPreference")->AddComponent<GameCloudPreference>()->LoadLocalData();
    AssetManager::instance->currentBaseTowerType = gun;
    AssetManager::instance->currentTankType = body;
    AssetManager::instance->currentTankLevel = TankLevel::Level1;
}

void EffectsBattle::Enter(const std::string &mode, const std::string &map, uint8_t size) {
    h.EnterBattle(mode, map, size);
    // A timeout fails the test but returns only from Enter, so the caller's next lines still run.
    ASSERT_TRUE(h.RunUntil(
        [] {
            TankController *tank = LocalTank();
            return tank && tank->customized && tank->tankTower;
        },
        5));
}

// Names add up over calls. Objects are looked at only after each frame, so one made and destroyed
// within a single frame is not seen.
void EffectsBattle::Watch(float seconds) {
    float until = Time::time + seconds;
    while (Time::time < until) {
        Engine::RunFrames(1);
        World::Get().VisitHierarchy(
            [&](GameObject *go) {
                seen.insert(go->name);
                return true;
            },
            false);
    }
}

// Size goes to the collider alone and no renderer is added, so the wall blocks without being
// drawn.
GameObject *EffectsBattle::Wall(Vector3 at, Vector3 size) {
    GameObject *wall = GameObject::Create("Test wall");
    wall->layer = CombatLayers::Obstacles;
    wall->transform()->SetPosition(at);
    wall->AddComponent<BoxCollider>()->size = size;
    return wall;
}
