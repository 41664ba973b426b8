/*
 * Encodes values into the byte layout that Reader decodes. Numbers go out lowest byte first, text
 * and collections follow a 32-bit count, and a Value is a tag byte and then its payload. Any
 * change to the layout here needs the same change in Reader.
 */
#include "Writer.h"

#include <bit>
#include <cstring>

namespace wire {

void Writer::U32(uint32_t v) {
    // 298 is 0x12A and becomes 2A 01 00 00; the narrowing cast keeps the lowest eight bits of each
    // shift.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Writer::U64(uint64_t v) {
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Writer::operator()(float v) {
    U32(std::bit_cast<uint32_t>(v));
}
void Writer::operator()(double v) {
    U64(std::bit_cast<uint64_t>(v));
}

void Writer::operator()(const std::string &v) {
    U32(static_cast<uint32_t>(v.size()));
    bytes.insert(bytes.end(), v.begin(), v.end());
}

void Writer::operator()(const Vec3 &v) {
    (*this)(v.x);
    (*this)(v.y);
    (*this)(v.z);
}

void Writer::operator()(const Quat &v) {
    (*this)(v.x);
    (*this)(v.y);
    (*this)(v.z);
    (*this)(v.w);
}

void Writer::operator()(const Value &v) {
    // The tag is the variant's index, so each Get below matches the held type and is not null.
    // int32(5) becomes 03 05 00 00 00, and a null is its tag alone.
    U8(static_cast<uint8_t>(v.Type()));
    switch (v.Type()) {
    case ValueType::Null:
        break;
    case ValueType::Bool:
        (*this)(*v.Get<bool>());
        break;
    case ValueType::Byte:
        (*this)(*v.Get<uint8_t>());
        break;
    case ValueType::Int32:
        (*this)(*v.Get<int32_t>());
        break;
    case ValueType::Int64:
        (*this)(*v.Get<int64_t>());
        break;
    case ValueType::Float:
        (*this)(*v.Get<float>());
        break;
    case ValueType::Double:
        (*this)(*v.Get<double>());
        break;
    case ValueType::Text:
        (*this)(*v.Get<std::string>());
        break;
    case ValueType::Vector:
        (*this)(*v.Get<Vec3>());
        break;
    case ValueType::Quaternion:
        (*this)(*v.Get<Quat>());
        break;
    case ValueType::Array:
        (*this)(*v.Get<Value::Array>());
        break;
    }
}

void Writer::operator()(const PropertyMap &v) {
    U32(static_cast<uint32_t>(v.size()));
    // The map iterates in key order, so the order of insertion does not affect the bytes.
    for (const auto &[key, value] : v) {
        (*this)(key);
        (*this)(value);
    }
}

} // namespace wire
