#pragma once
#include <cstdint>
#include <string>

#include "NetObject.h"
#include "RoomState.h"

// The relay client's notifications. Components override what they handle and register with
// RelayClient::AddListener; every call runs on the game thread.
class RelayListener {
public:
    virtual ~RelayListener() = default;
    // Also raised when offline mode is switched on.
    virtual void OnConnectedToMaster() {}
    virtual void OnFailedToConnectToRelay(const std::string & /*cause*/) {}
    // An established connection was lost (OnDisconnectedFromRelay follows).
    virtual void OnConnectionFail(const std::string & /*cause*/) {}
    virtual void OnDisconnectedFromRelay() {}
    virtual void OnRandomJoinFailed(int /*code*/, const std::string & /*message*/) {}
    virtual void OnCreateRoomFailed(int /*code*/, const std::string & /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    virtual void OnRoomPlayerJoined(const PlayerState & /*player*/) {}
    // The leaver is still readable, with its last properties, during this call.
    virtual void OnRoomPlayerLeft(const PlayerState & /*player*/) {}
    virtual void OnRoomPropertiesChanged(const wire::PropertyMap & /*changes*/) {}
    virtual void OnPlayerPropertiesChanged(const PlayerState & /*player*/, const wire::PropertyMap & /*changes*/) {}
    virtual void OnMasterClientSwitched(const PlayerState & /*newMaster*/) {}
    virtual void OnObjectDestroyed(const NetObject & /*object*/) {}
    virtual void OnOwnershipTransferred(const NetObject & /*object*/, int32_t /*previousOwner*/) {}
};
