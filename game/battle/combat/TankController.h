#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/battle/flow/BattleTypes.h"

class NetView;
class StateController;

// A networked tank. This stand-in knows whose it is, joins the battle's bot list when it is a bot,
// becomes the local player's instance when this client owns it, and answers the chat call.
class TankController : public Component {
public:
    static inline Ref<GameObject> LocalPlayerInstance;

    bool isBot = false;
    bool isLocalPlayer = false;
    int increasedAmmoDuration = 0;
    bool isTargetSet = false;
    int lastSmile = -1;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The tank's side: the bot brain's team, or the owning player's "team".
    Team GetTeam() const;
    NetView *View() const;
    StateController *Brain() const;
    void SayToChat(int id);
};
