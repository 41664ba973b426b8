// The relay's wire decoding: a byte stream split into frames, each payload decoded into a message and, when
// it decodes, encoded again, which must give a payload that decodes to the same message.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "relay/wire/FrameDecoder.h"
#include "relay/wire/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    wire::FrameDecoder frames;
    frames.Append(data, size);
    while (auto payload = frames.Next()) {
        std::string error;
        std::optional<wire::Message> message = wire::Protocol::Decode(*payload, error);
        if (!message)
            continue;
        std::vector<uint8_t> again = wire::Protocol::Encode(*message);
        std::optional<wire::Message> back = wire::Protocol::Decode(again, error);
        if (!back || wire::Protocol::Encode(*back) != again)
            std::abort();
    }
    return 0;
}
