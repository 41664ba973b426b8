#pragma once
#include <string>
#include <vector>

#include "BattleTypes.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;

// The roster of the own side and of the enemies (name, region flag, avatar), players and bots, refreshed
// every 0.2 s.
class PlayerList : public Component {
public:
    static constexpr float RefreshSeconds = 0.2f;

    // Each slot has the children "name Text" (text), "flag" (image) and "bg/ava" (image).
    std::vector<Ref<GameObject>> myTeam;
    std::vector<Ref<GameObject>> enemies;
    int myTeamCount = 0;
    int enemyTeamCount = 0;
    float timer = 0;

    void Start() override;
    void Update() override;
    void UpdateList();

    // 1 "EN", 2 "CN", 3 "DE", 0 any other code.
    static int FlagIndex(const std::string &region);

private:
    void Fill(bool ownSide, const std::string &name, const std::string &region, int iconId);
};
