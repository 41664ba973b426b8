/*
 * Decodes little-endian fields from a byte buffer by moving one shared offset forward. Scalars
 * pass through Need, strings and collections through Length or Count, and a Value picks its
 * payload reader from a tag byte. A failure is sticky: later reads consume nothing, so a caller
 * can decode a whole message and check Ok() once at the end.
 */
#include "Reader.h"

#include <bit>

namespace wire {

// Only the first reason is kept, since later ones tend to follow from it. Moving offset to the end
// also makes AtEnd() true after a failure, so test Ok() as well.
void Reader::Fail(const std::string &why) {
    if (error.empty())
        error = why + " at byte " + std::to_string(offset);
    offset = size;
}

bool Reader::Need(size_t n) {
    if (!Ok())
        return false;
    // The subtraction cannot wrap because offset never passes size, whereas offset + n could
    // overflow.
    if (size - offset < n) {
        Fail("truncated field");
        return false;
    }
    return true;
}

uint32_t Reader::U32() {
    if (!Need(4))
        return 0;
    uint32_t v = 0;
    // The first byte is the lowest: 2A 01 00 00 gives 0x12A, which is 298.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(data[offset + i]) << (8 * i);
    offset += 4;
    return v;
}

uint64_t Reader::U64() {
    if (!Need(8))
        return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(data[offset + i]) << (8 * i);
    offset += 8;
    return v;
}

uint32_t Reader::Length() {
    uint32_t count = U32();
    // A prefix of 10 with 6 bytes left fails here, before a caller loops or allocates by it.
    if (Ok() && count > size - offset) {
        Fail("element count " + std::to_string(count) + " exceeds the frame");
        return 0;
    }
    return count;
}

uint32_t Reader::Count() {
    uint32_t count = Length();
    if (Ok() && count > limits.maxCount) {
        Fail("element count " + std::to_string(count) + " is over the limit of " + std::to_string(limits.maxCount));
        return 0;
    }
    return count;
}

void Reader::operator()(bool &v) {
    uint8_t b = 0;
    (*this)(b);
    if (Ok() && b > 1)
        Fail("bad bool");
    v = b == 1;
}

void Reader::operator()(uint8_t &v) {
    v = Need(1) ? data[offset++] : 0;
}

void Reader::operator()(int32_t &v) {
    v = static_cast<int32_t>(U32());
}
void Reader::operator()(int64_t &v) {
    v = static_cast<int64_t>(U64());
}
void Reader::operator()(float &v) {
    v = std::bit_cast<float>(U32());
}
void Reader::operator()(double &v) {
    v = std::bit_cast<double>(U64());
}

void Reader::operator()(std::string &v) {
    uint32_t length = Length();
    v.clear();
    if (!Ok())
        return;
    v.assign(reinterpret_cast<const char *>(data + offset), length);
    offset += length;
}

void Reader::operator()(Vec3 &v) {
    (*this)(v.x);
    (*this)(v.y);
    (*this)(v.z);
}

void Reader::operator()(Quat &v) {
    (*this)(v.x);
    (*this)(v.y);
    (*this)(v.z);
    (*this)(v.w);
}

void Reader::operator()(Value &v) {
    uint8_t tag = 0;
    (*this)(tag);
    if (!Ok())
        return;
    // Array elements come back through this method and count too, so with maxValues at 2 the third
    // value fails, nested or not.
    if (++values > limits.maxValues) {
        Fail("more than " + std::to_string(limits.maxValues) + " values");
        return;
    }
    switch (static_cast<ValueType>(tag)) {
    case ValueType::Null:
        v = Value();
        return;
    case ValueType::Bool: {
        bool b = false;
        (*this)(b);
        v = b;
        return;
    }
    case ValueType::Byte: {
        uint8_t b = 0;
        (*this)(b);
        v = b;
        return;
    }
    case ValueType::Int32: {
        int32_t i = 0;
        (*this)(i);
        v = i;
        return;
    }
    case ValueType::Int64: {
        int64_t i = 0;
        (*this)(i);
        v = i;
        return;
    }
    case ValueType::Float: {
        float f = 0;
        (*this)(f);
        v = f;
        return;
    }
    case ValueType::Double: {
        double d = 0;
        (*this)(d);
        v = d;
        return;
    }
    case ValueType::Text: {
        std::string s;
        (*this)(s);
        v = std::move(s);
        return;
    }
    case ValueType::Vector: {
        Vec3 p;
        (*this)(p);
        v = p;
        return;
    }
    case ValueType::Quaternion: {
        Quat q;
        (*this)(q);
        v = q;
        return;
    }
    case ValueType::Array: {
        // An outermost array is checked at depth 0, so with maxDepth at 8 eight levels pass and
        // the ninth fails.
        if (depth >= limits.maxDepth) {
            Fail("arrays nested too deep");
            return;
        }
        ++depth;
        Value::Array items;
        (*this)(items);
        --depth;
        v = std::move(items);
        return;
    }
    }
    Fail("unknown value type " + std::to_string(tag));
}

void Reader::operator()(PropertyMap &v) {
    uint32_t count = Count();
    v.clear();
    // A failure part way leaves a partial map, so use it only while Ok(). A repeated key is
    // decoded into the same entry and the last value wins.
    for (uint32_t i = 0; i < count && Ok(); ++i) {
        std::string key;
        (*this)(key);
        (*this)(v[key]);
    }
}

} // namespace wire
