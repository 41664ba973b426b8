/*
 * Buffers stream bytes and cuts them into payloads, with offset marking how much of the buffer is
 * already consumed. Append and Next copy each payload out, while the header's Consume works in
 * place and uses Keep and Compact for the leftover. The first framing error is kept and stops all
 * further decoding.
 */
#include "FrameDecoder.h"

#include "Protocol.h"

namespace wire {

namespace {
// An idle connection keeps no more than this of a buffer that once held a large frame.
constexpr size_t keptCapacity = 4096;
} // namespace

FrameDecoder::FrameDecoder(uint32_t largestFrame) : largestFrame(largestFrame) {}

FrameDecoder::FrameDecoder() : FrameDecoder(maxFrameSize) {}

void FrameDecoder::Append(const uint8_t *data, size_t size) {
    if (Failed())
        return;
    if (offset > 0 && offset == buffer.size()) {
        buffer.clear();
        offset = 0;
    }
    buffer.insert(buffer.end(), data, data + size);
}

std::optional<uint32_t> FrameDecoder::Length(const uint8_t *data, size_t size) {
    if (Failed() || size < 4)
        return std::nullopt;
    // The prefix is little-endian and excludes itself: bytes 5, 0, 0, 0 announce 5 payload bytes,
    // so the frame takes 9.
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<uint32_t>(data[i]) << (8 * i);
    if (length == 0 || length > largestFrame) {
        error = "bad frame length " + std::to_string(length);
        return std::nullopt;
    }
    return length;
}

std::optional<std::vector<uint8_t>> FrameDecoder::Next() {
    auto length = Length(buffer.data() + offset, Buffered());
    // Length returned a value, so at least 4 bytes are buffered and the subtraction cannot wrap.
    if (!length || Buffered() - 4 < *length)
        return std::nullopt;
    auto begin = buffer.begin() + static_cast<std::ptrdiff_t>(offset + 4);
    std::vector<uint8_t> payload(begin, begin + *length);
    offset += 4 + *length;
    // Drop consumed bytes now and then so a long-lived stream does not grow the buffer forever.
    if (offset > 65536 && offset * 2 > buffer.size()) {
        // Past the halfway point fewer bytes move than are dropped: at offset 70000 of 100000,
        // only 30000 shift.
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(offset));
        offset = 0;
    }
    return payload;
}

void FrameDecoder::Keep(const uint8_t *data, size_t size) {
    buffer.assign(data, data + size);
    offset = 0;
}

void FrameDecoder::Compact() {
    if (offset == buffer.size()) {
        buffer.clear();
        offset = 0;
        if (buffer.capacity() > keptCapacity)
            buffer.shrink_to_fit();
    } else if (offset > 0) {
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(offset));
        offset = 0;
    }
}

} // namespace wire
