#pragma once
#include <string>

#include "engine/Component.h"

// Test runs only: once the menu is open it chooses a mode and presses Play, and when the battle's result
// is shown and saved it logs the outcome and quits, so a headless process plays one battle by itself.
class Autoplay : public Component {
public:
    std::string mode;
    // Game time the menu is given to settle (its own start-up requests) before Play.
    float menuSettleSeconds = 1.0f;
    // When above 0, the battle waits this long for other players instead of the map's own wait, so a test
    // can start a second process only once the first holds the room.
    float playerWaitSeconds = 0.0f;

    // A kept object carrying the component.
    static Autoplay *Create(const std::string &mode);

    void Update() override;

private:
    void PressPlay();
    void ReportAndQuit();

    float menuSince = -1.0f;
    // The most humans seen in the battle's room and its name: the other may leave first at the end.
    int humansSeen = 0;
    std::string roomName;
    bool pressedPlay = false;
    bool waitSet = false;
    bool done = false;
};
