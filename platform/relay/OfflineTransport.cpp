/*
 * Answers relay messages inside the process, playing the server for a room with one player. Send
 * decodes a payload, updates the stored properties where needed and passes any encoded reply to
 * the message callback before it returns, so handlers can run inside the caller's own Send. Open
 * comes first, since it installs the callbacks.
 */
#include "OfflineTransport.h"

#include <algorithm>
#include <limits>

namespace {
constexpr int32_t localActor = 1;
constexpr int32_t blockSize = 1000;
} // namespace

void OfflineTransport::Open(Events e) {
    // Stored before opened runs, so that handler can already send and receive replies.
    events = std::move(e);
    if (events.opened)
        events.opened();
}

void OfflineTransport::Reply(const wire::Message &message) {
    if (events.message)
        events.message(wire::Protocol::Encode(message));
}

void OfflineTransport::Enter(wire::Joined joined, std::string nickName, wire::PropertyMap playerProps) {
    // Copies are kept as the base for later property changes, since the message itself is moved
    // from or discarded.
    roomProperties = joined.properties;
    playerProperties[localActor] = playerProps;
    if (joined.name.empty())
        joined.name = "offline room";
    joined.localActor = localActor;
    joined.masterActor = localActor;
    joined.players.push_back({localActor, std::move(nickName), std::move(playerProps)});
    joined.serverTime = clock();
    // Shares its counter with RequestViewBlock so ranges do not overlap: a counter at 3 gives 3000
    // to 3999, then becomes 4.
    joined.viewBlockFirst = blockSize * nextViewBlock++;
    joined.viewBlockCount = blockSize;
    Reply(joined);
}

void OfflineTransport::Send(std::vector<uint8_t> payload) {
    std::string error;
    auto message = wire::Protocol::Decode(payload, error);
    if (!message)
        return;
    if (auto *m = std::get_if<wire::Hello>(&*message)) {
        Reply(wire::Welcome{m->clientTime, clock(), "offline"});
    } else if (auto *m = std::get_if<wire::CreateRoom>(&*message)) {
        wire::Joined joined;
        joined.name = m->name;
        joined.isOpen = m->isOpen;
        joined.isVisible = m->isVisible;
        joined.maxPlayers = m->maxPlayers;
        joined.properties = m->properties;
        joined.lobbyKeys = m->lobbyKeys;
        Enter(std::move(joined), m->nickName, m->playerProperties);
    } else if (auto *m = std::get_if<wire::JoinRandom>(&*message)) {
        // Offline, joining any room makes one.
        wire::Joined joined;
        joined.maxPlayers = m->expectedMaxPlayers;
        Enter(std::move(joined), m->nickName, m->playerProperties);
    } else if (std::holds_alternative<wire::LeaveRoom>(*message)) {
        Reply(wire::Left{});
    } else if (auto *m = std::get_if<wire::SetProperties>(&*message)) {
        auto &target = m->actor == wire::roomActor ? roomProperties : playerProperties[m->actor];
        // A null value removes its key instead of being stored, and no reply is sent for the
        // change.
        for (const auto &[key, value] : m->changes)
            value.IsNull() ? void(target.erase(key)) : void(target[key] = value);
    } else if (auto *m = std::get_if<wire::AddInt>(&*message)) {
        auto &target = m->actor == wire::roomActor ? roomProperties : playerProperties[m->actor];
        // Summed in 64 bits so the clamp sees the true total: 2147483647 plus 1 stays 2147483647.
        // A missing key counts from 0.
        int64_t sum = int64_t(target[m->key].Or<int32_t>(0)) + m->delta;
        target[m->key] = static_cast<int32_t>(
            std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        // Reports the stored total after clamping, not the delta.
        Reply(wire::PropertiesChanged{m->actor, localActor, {{m->key, target[m->key]}}});
    } else if (std::holds_alternative<wire::RequestViewBlock>(*message)) {
        Reply(wire::ViewBlock{blockSize * nextViewBlock++, blockSize});
    } else if (auto *m = std::get_if<wire::TimeRequest>(&*message)) {
        Reply(wire::TimeReply{m->clientTime, clock()});
    }
}
