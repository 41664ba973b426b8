#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;

// The leaderboard's two tabs: the players table and the clan table.
class LiderbordMenu : public Component {
public:
    Ref<GameObject> playersTable;
    Ref<GameObject> clanTable;

    // True shows the clan table, false the players table.
    void SwitchTable(bool state);
};
