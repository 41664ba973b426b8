#pragma once
#include "engine/Component.h"
#include "relay/RelayListener.h"

// Opens the first-run tutorial: a closed one-player room in the relay's offline mode, then the scene
// "tutorial".
class TutorialNetworkManager : public Component, public RelayListener {
public:
    bool isForGunTest = false;

    void Awake() override;
    void OnDestroy() override;
    void PlayTutorial(bool test);

    void OnConnectedToMaster() override;
    void OnJoinedRoom() override;
};
