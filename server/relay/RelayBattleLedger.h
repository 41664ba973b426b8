#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "BattleLedger.h"

// The relay's record of its rooms for the backend. Each room's record has a lock of its own, taken by
// that room's writes and by a backend read of it, so recording never makes one room wait for another;
// the ledger's own lock only guards which room each player joined last and the rooms kept after their end.
class RelayBattleLedger : public BattleLedger {
public:
    struct Limits {
        // An ended room is kept this long for the backend's checks of its results.
        double keepEndedSeconds = 3600;
        // Ended rooms kept at most; the oldest goes first.
        size_t maxEndedRooms = 20000;
        // Distinct template names counted per room; further names are not counted.
        size_t maxTemplateNames = 64;
        // Members recorded per room; a player who comes back reuses his record.
        size_t maxMembers = 64;
    };

    class Room;
    using RoomHandle = std::shared_ptr<Room>;

    explicit RelayBattleLedger(std::function<double()> clock);
    RelayBattleLedger(std::function<double()> clock, Limits limits);
    ~RelayBattleLedger() override;

    double Now() const override;
    std::optional<BattleRoomRecord> LatestRoomOf(const std::string &playerId) const override;

    // The relay's side, called with the room's own serialisation (never two calls for one room at once).
    RoomHandle Open(const std::string &name, uint8_t maxPlayers, const wire::PropertyMap &properties);
    // playerId is empty for an anonymous member (no authenticator configured).
    void Joined(const RoomHandle &room, const std::string &playerId, int32_t actor,
                const wire::PropertyMap &properties);
    void Left(const RoomHandle &room, int32_t actor);
    // A write as the relay applied it: null values remove keys.
    void PropertiesWritten(const RoomHandle &room, int32_t actor, const wire::PropertyMap &changes);
    void FlagsChanged(const RoomHandle &room, bool isOpen, uint8_t maxPlayers);
    void ObjectCreated(const RoomHandle &room, const std::string &templateName);
    // The last member has left; the record is kept for a while if anyone in it can ask for it.
    void Ended(const RoomHandle &room);

    size_t KeptEndedRooms() const;

private:
    void PruneLocked(double now);

    std::function<double()> clock;
    Limits limits;
    mutable std::mutex mutex;
    std::unordered_map<std::string, RoomHandle> latest; // by player id
    std::deque<RoomHandle> ended;                       // in end order
};
