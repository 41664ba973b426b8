#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "relay/RelayListener.h"

// The menu's mode and play buttons: mode, room size, map and matchmaking group; the play check of the
// equipped gun; the relay connection, the random join or the room creation, and the map load.
class NetworkManager : public Component, public RelayListener {
public:
    // The same for every client of a build, so that only they meet.
    static constexpr const char *gameVersion = "tanks-battle-1";
    static constexpr int LevelTableSize = 17;

    Ref<GameObject> loadingPanel;
    std::string statusText; // the panel's line
    uint8_t maxPlayersPerRoom = 0;
    std::string nameMatch = "None";
    std::string levelName = "None";
    bool isOpenRoom = false;
    int matchmakingGroup = 0;
    bool onMakeMatch = false;
    bool haveGun = false;
    bool goodGun = false;

    void Awake() override;
    void OnDestroy() override;

    void SetMatchProperties(const std::string &nameMode);
    int GetMatchmakingGroup(int exp);
    void PlayMatch();
    void WM_CantPlayWithoutGun();
    void WM_CantPlayWithBrokenGun();
    void LoadTankTypeAndPen();
    void MakeMatch();
    void CloseLoadMenu();

    void OnConnectedToMaster() override;
    void OnConnectionFail(const std::string &cause) override;
    void OnFailedToConnectToRelay(const std::string &cause) override;
    void OnRandomJoinFailed(int code, const std::string &message) override;
    void OnCreateRoomFailed(int code, const std::string &message) override;
    void OnDisconnectedFromRelay() override;
    void OnJoinedRoom() override;

private:
    void Status(const std::string &key);
    void Fail(const std::string &key);
    void JoinRandom();
};
