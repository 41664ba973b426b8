#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wire {

// Splits a byte stream into length-prefixed payloads. A length of 0 or over the decoder's largest frame is a
// framing error: the stream cannot be resynchronised, so the connection must be dropped.
class FrameDecoder {
public:
    explicit FrameDecoder(uint32_t largestFrame);
    FrameDecoder();

    void Append(const uint8_t *data, size_t size);
    // The next complete payload, if any. After a framing error it returns nothing and Failed() holds.
    std::optional<std::vector<uint8_t>> Next();

    // Hands each complete payload of the buffered bytes and then `data` to onPayload(pointer, size) without
    // copying it, and keeps only an unfinished frame. False after a framing error.
    template <class F> bool Consume(const uint8_t *data, size_t size, F &&onPayload) {
        if (Failed())
            return false;
        if (Buffered() == 0) {
            size_t used = Split(data, size, onPayload);
            if (!Failed() && used < size)
                Keep(data + used, size - used);
            return !Failed();
        }
        Append(data, size);
        size_t used = Split(buffer.data() + offset, Buffered(), onPayload);
        offset += used;
        Compact();
        return !Failed();
    }

    bool Failed() const { return !error.empty(); }
    const std::string &Error() const { return error; }
    size_t Buffered() const { return buffer.size() - offset; }

private:
    // The length of the frame at data, or nothing when its header is not all there (or it is bad: error set).
    std::optional<uint32_t> Length(const uint8_t *data, size_t size);
    template <class F> size_t Split(const uint8_t *data, size_t size, F &onPayload) {
        size_t used = 0;
        while (auto length = Length(data + used, size - used)) {
            if (size - used - 4 < *length)
                break;
            onPayload(data + used + 4, static_cast<size_t>(*length));
            used += 4 + *length;
        }
        return used;
    }
    void Keep(const uint8_t *data, size_t size);
    void Compact();

    uint32_t largestFrame;
    std::vector<uint8_t> buffer;
    size_t offset = 0;
    std::string error;
};

} // namespace wire
