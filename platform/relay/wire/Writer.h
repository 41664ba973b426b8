/*
 * Gathers encoded fields in one growing buffer, with an overload for each supported type. Vectors
 * and records call back into the same overloads, so nested structures flatten in the order they
 * are visited.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Value.h"

namespace wire {

// Appends little-endian binary fields to a byte buffer. The field set mirrors Reader's.
class Writer {
public:
    void operator()(bool v) { U8(v ? 1 : 0); }
    void operator()(uint8_t v) { U8(v); }
    void operator()(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void operator()(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void operator()(float v);
    void operator()(double v);
    void operator()(const std::string &v);
    void operator()(const Vec3 &v);
    void operator()(const Quat &v);
    void operator()(const Value &v);
    void operator()(const PropertyMap &v);
    template <class T> void operator()(const std::vector<T> &items) {
        U32(static_cast<uint32_t>(items.size()));
        for (const auto &item : items)
            (*this)(item);
    }
    // Records describe their fields with a Fields(visitor) member.
    template <class T>
    requires requires(T &t, Writer &w) { t.Fields(w); }
    // Fields may be non-const because Reader fills records through it too. Writer's own overloads
    // take values or const references, so they leave the record as it was.
    void operator()(const T &record) { const_cast<T &>(record).Fields(*this); }

    const std::vector<uint8_t> &Bytes() const { return bytes; }
    // Moves the buffer out without copying, so call it last; Bytes() no longer holds the message
    // afterwards.
    std::vector<uint8_t> Take() { return std::move(bytes); }

private:
    void U8(uint8_t v) { bytes.push_back(v); }
    void U32(uint32_t v);
    void U64(uint64_t v);
    std::vector<uint8_t> bytes;
};

} // namespace wire
