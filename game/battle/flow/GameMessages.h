#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class Text;

// The centre banner of the battle screen: shown for a few seconds at the battle start, three rounds
// before the end and at the last round.
class GameMessages : public Component {
public:
    Ref<Text> gameMessage; // its object is the banner
    float showTimer = 0;

    void Update() override;
    void ShowMessage_RoundStarted();
    void ShowMessage_3turns();
    void ShowMessage_lastTurn();

private:
    void Show(const std::string &key, float seconds);
};
