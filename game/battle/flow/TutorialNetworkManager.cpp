/*
 * Starts the tutorial through a chain of relay callbacks: PlayTutorial only puts the relay in
 * offline mode, OnConnectedToMaster creates the room, and OnJoinedRoom loads the scene.
 */
#include "TutorialNetworkManager.h"

#include "relay/Relay.h"

void TutorialNetworkManager::Awake() {
    Relay::Client().AddListener(this, Guard());
}

void TutorialNetworkManager::OnDestroy() {
    Relay::Client().RemoveListener(this);
}

void TutorialNetworkManager::PlayTutorial(bool test) {
    // Stored before offline mode is switched on, because OnConnectedToMaster copies it into the
    // room's properties.
    isForGunTest = test;
    RelayClient &relay = Relay::Client();
    relay.SetNickName("");
    relay.SetOfflineMode(true);
}

void TutorialNetworkManager::OnConnectedToMaster() {
    RoomOptions options;
    options.isOpen = false;
    options.maxPlayers = 1;
    options.customRoomProperties = {{"MatchName", "Tutorial"}, {"isForGunTest", isForGunTest ? "true" : "false"}};
    Relay::Client().CreateRoom("", options);
}

void TutorialNetworkManager::OnJoinedRoom() {
    if (Relay::Client().CurrentRoom()->PlayerCount() == 1)
        Relay::Client().LoadLevel("tutorial");
}
