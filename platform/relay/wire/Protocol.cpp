/*
 * Converts between Message values and payload bytes, and adds the length prefix for stream
 * transports. Encode writes the variant index as the type byte and then the fields; Decode reads
 * that byte, builds the matching alternative and lets a Reader fill it. Both directions go through
 * the message's own Fields list, so the order there is the wire format. Decode reports failures
 * through its error string, prefixed with the message name once the type is known.
 */
#include "Protocol.h"

#include <array>

#include "Reader.h"
#include "Writer.h"

namespace wire {

namespace {

// Indexed by type byte, so the order must match the Message variant. An extra name fails to
// compile, but a forgotten one leaves a null pointer in the last slot.
constexpr std::array<const char *, std::variant_size_v<Message>> names = {"Hello",
                                                                          "CreateRoom",
                                                                          "JoinRandom",
                                                                          "LeaveRoom",
                                                                          "SetProperties",
                                                                          "AddInt",
                                                                          "SetRoomFlags",
                                                                          "Rpc",
                                                                          "Instantiate",
                                                                          "Destroy",
                                                                          "TransferOwnership",
                                                                          "Stream",
                                                                          "TimeRequest",
                                                                          "RequestViewBlock",
                                                                          "Welcome",
                                                                          "Error",
                                                                          "Joined",
                                                                          "Left",
                                                                          "PlayerEntered",
                                                                          "PlayerLeft",
                                                                          "MasterChanged",
                                                                          "PropertiesChanged",
                                                                          "RoomFlags",
                                                                          "RpcEvent",
                                                                          "ObjectCreated",
                                                                          "ObjectDestroyed",
                                                                          "OwnerChanged",
                                                                          "StreamEvent",
                                                                          "TimeReply",
                                                                          "ViewBlock"};

// Turns the runtime index into a compile-time type by trying each alternative in turn: index 2
// passes Hello and CreateRoom, then builds a JoinRandom. The recursion ends one past the last
// alternative, which Decode never reaches because it has already checked the type.
template <size_t I = 0> std::optional<Message> DecodeAs(size_t index, Reader &reader) {
    if constexpr (I < std::variant_size_v<Message>) {
        if (index != I)
            return DecodeAs<I + 1>(index, reader);
        std::variant_alternative_t<I, Message> message;
        // A read error is recorded in the reader, not returned, so the message may be only partly
        // filled until Decode has checked Ok().
        reader(message);
        return Message(std::move(message));
    } else {
        return std::nullopt;
    }
}

} // namespace

std::vector<uint8_t> Protocol::Encode(const Message &message) {
    Writer writer;
    writer(static_cast<uint8_t>(message.index()));
    std::visit([&writer](const auto &m) { writer(m); }, message);
    return writer.Take();
}

std::optional<Message> Protocol::Decode(const uint8_t *data, size_t size, std::string &error,
                                        const DecodeLimits &limits) {
    // Must come first, as the type byte is read from data[0] below.
    if (size == 0) {
        error = "empty message";
        return std::nullopt;
    }
    // The limit counts the type byte too, so a payload of exactly 1048576 bytes still passes.
    if (size > maxFrameSize) {
        error = "message of " + std::to_string(size) + " bytes is over the limit";
        return std::nullopt;
    }
    size_t type = data[0];
    // With 30 alternatives, 29 (ViewBlock) is the highest valid type and 30 is refused.
    if (type >= std::variant_size_v<Message>) {
        error = "unknown message type " + std::to_string(type);
        return std::nullopt;
    }
    Reader reader(data + 1, size - 1, limits);
    auto message = DecodeAs(type, reader);
    // Leftover bytes mean the two sides disagree on the fields: LeaveRoom has none, so a payload
    // of 3 alone is complete, but 3 followed by 0 is refused. The Ok() test keeps an earlier read
    // error from being replaced.
    if (reader.Ok() && !reader.AtEnd())
        reader.Fail("trailing bytes");
    if (!reader.Ok()) {
        error = std::string(names[type]) + ": " + reader.Error();
        return std::nullopt;
    }
    return message;
}

std::vector<uint8_t> Protocol::Frame(const std::vector<uint8_t> &payload) {
    std::vector<uint8_t> frame(4 + payload.size());
    uint32_t size = static_cast<uint32_t>(payload.size());
    // Lowest byte first, as FrameDecoder::Length reads it: a payload of 300 bytes gets the prefix
    // 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        frame[i] = static_cast<uint8_t>(size >> (8 * i));
    std::copy(payload.begin(), payload.end(), frame.begin() + 4);
    return frame;
}

const char *Protocol::Name(const Message &message) {
    return Name(message.index());
}

const char *Protocol::Name(size_t typeIndex) {
    // The bound also covers a variant left without a value, whose index is variant_npos.
    return typeIndex < names.size() ? names[typeIndex] : "unknown";
}

} // namespace wire
