#include "FrameDecoder.h"

#include "Protocol.h"

namespace wire {

void FrameDecoder::Append(const uint8_t *data, size_t size) {
    if (Failed())
        return;
    if (offset > 0 && offset == buffer.size()) {
        buffer.clear();
        offset = 0;
    }
    buffer.insert(buffer.end(), data, data + size);
}

std::optional<std::vector<uint8_t>> FrameDecoder::Next() {
    if (Failed() || Buffered() < 4)
        return std::nullopt;
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
        size |= static_cast<uint32_t>(buffer[offset + i]) << (8 * i);
    if (size == 0 || size > maxFrameSize) {
        error = "bad frame length " + std::to_string(size);
        return std::nullopt;
    }
    if (Buffered() - 4 < size)
        return std::nullopt;
    auto begin = buffer.begin() + static_cast<std::ptrdiff_t>(offset + 4);
    std::vector<uint8_t> payload(begin, begin + size);
    offset += 4 + size;
    // Drop consumed bytes now and then so a long-lived stream does not grow the buffer forever.
    if (offset > 65536 && offset * 2 > buffer.size()) {
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(offset));
        offset = 0;
    }
    return payload;
}

} // namespace wire
