#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

class AirplaneSpawnPoint;
class DropPoint;

// Sends a supply airplane over the map every 20 to 60 seconds, on the master client, in every mode but the
// tutorial.
class DropObjectManager : public Component {
public:
    static constexpr float MinInterval = 20.0f;
    static constexpr float MaxInterval = 60.0f;

    std::string airplanePrefab = "Airplane";
    std::vector<std::string> dropObjectPrefabs = {"DroppedObject_Bomb", "DroppedObject_Heal",
                                                  "DroppedObject_IncreaseAmmo", "DroppedObject_ProtectBubble",
                                                  "DroppedObject_Golds"};
    std::vector<Ref<AirplaneSpawnPoint>> airplaneSpawnPoints;
    std::vector<Ref<DropPoint>> dropPoints;
    float spawnTimer = 0;

    void Start() override;
    void Update() override;

    // Sends one airplane now; false (with a warning) when the map has no spawn or drop point.
    bool SpawnAirplane();
    // The position of drop point `index`, if it still exists.
    bool DropPointPosition(int index, Vector3 &position) const;

private:
    bool warnedEmpty = false;
};
