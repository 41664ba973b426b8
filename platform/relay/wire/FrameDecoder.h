#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wire {

// Splits a byte stream into length-prefixed payloads. A length of 0 or over maxFrameSize is a
// framing error: the stream cannot be resynchronised, so the connection must be dropped.
class FrameDecoder {
public:
    void Append(const uint8_t *data, size_t size);
    // The next complete payload, if any. After a framing error it returns nothing and Failed() holds.
    std::optional<std::vector<uint8_t>> Next();
    bool Failed() const { return !error.empty(); }
    const std::string &Error() const { return error; }
    size_t Buffered() const { return buffer.size() - offset; }

private:
    std::vector<uint8_t> buffer;
    size_t offset = 0;
    std::string error;
};

} // namespace wire
