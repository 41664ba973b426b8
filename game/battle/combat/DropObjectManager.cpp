/*
 * Collects the map's airplane spawn points and drop points at start, then counts a random timer
 * down and launches a plane when it runs out. A launch picks one point of each kind at random,
 * creates the plane through the relay and turns it toward its target. The plane keeps its drop
 * point as an index into dropPoints, which DropPointPosition resolves.
 */
#include "DropObjectManager.h"

#include "Airplane.h"
#include "AirplaneSpawnPoint.h"
#include "DropPoint.h"
#include "NetView.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "relay/Relay.h"

void DropObjectManager::Start() {
    airplaneSpawnPoints.clear();
    dropPoints.clear();
    for (AirplaneSpawnPoint *point : FindObjectsOfType<AirplaneSpawnPoint>())
        airplaneSpawnPoints.emplace_back(point);
    for (DropPoint *point : FindObjectsOfType<DropPoint>())
        dropPoints.emplace_back(point);
    spawnTimer = Random::Range(MinInterval, MaxInterval);
}

void DropObjectManager::Update() {
    GameManager *gm = GameManager::instance;
    // Only the master counts down, so the room gets one plane rather than one per client. The
    // others keep the timer they drew in Start.
    if (!gm || gm->gmType == GameModeType::Tutorial || gm->isGameOver || !Relay::Client().IsMasterClient())
        return;
    spawnTimer -= Time::deltaTime;
    if (spawnTimer >= 0)
        return;
    spawnTimer = Random::Range(MinInterval, MaxInterval);
    SpawnAirplane();
}

bool DropObjectManager::DropPointPosition(int index, Vector3 &position) const {
    // Covers a bad index as well as a point destroyed since Start; position is left untouched on
    // false.
    if (index < 0 || index >= static_cast<int>(dropPoints.size()) || !dropPoints[index])
        return false;
    position = dropPoints[index]->transform()->position();
    return true;
}

bool DropObjectManager::SpawnAirplane() {
    if (airplaneSpawnPoints.empty() || dropPoints.empty() || dropObjectPrefabs.empty()) {
        if (!warnedEmpty)
            Log::Warning("DropObjectManager: the map needs airplane spawn points, drop points and crates");
        warnedEmpty = true;
        return false;
    }
    Ref<AirplaneSpawnPoint> &spawn =
        airplaneSpawnPoints[Random::Range(0, static_cast<int>(airplaneSpawnPoints.size()))];
    if (!spawn)
        return false;
    Vector3 at = spawn->transform()->position();
    int32_t id = Relay::Client().Instantiate(airplanePrefab, {at.x, at.y, at.z}, {0, 0, 0, 1}, 0);
    GameObject *plane = id ? NetView::Find(id) : nullptr;
    Airplane *airplane = plane ? plane->GetComponent<Airplane>() : nullptr;
    if (!airplane) {
        Log::Error("DropObjectManager: cannot create the airplane \"" + airplanePrefab + "\"");
        return false;
    }
    airplane->dropPointNumber = Random::Range(0, static_cast<int>(dropPoints.size()));
    Vector3 target;
    // The heading has no vertical part: from (0, 30, 0) to a target at (40, 2, 10) it is (40, 0,
    // 10).
    if (DropPointPosition(airplane->dropPointNumber, target))
        airplane->SetHeading(Vector3(target.x - at.x, 0, target.z - at.z));
    return true;
}
