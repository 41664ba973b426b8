/*
 * Renders values and property maps as readable text and estimates the memory they hold. Both jobs
 * recurse through arrays: ToString prints each element with its own type name, and StoredBytes
 * adds up each element's full size. The map versions build on the single-value ones.
 */
#include "Value.h"

#include <sstream>

namespace wire {

const char *Value::TypeName(ValueType type) {
    switch (type) {
    case ValueType::Null:
        return "null";
    case ValueType::Bool:
        return "bool";
    case ValueType::Byte:
        return "byte";
    case ValueType::Int32:
        return "int32";
    case ValueType::Int64:
        return "int64";
    case ValueType::Float:
        return "float";
    case ValueType::Double:
        return "double";
    case ValueType::Text:
        return "text";
    case ValueType::Vector:
        return "vector";
    case ValueType::Quaternion:
        return "quaternion";
    case ValueType::Array:
        return "array";
    }
    // Reached only by a number outside the enum, such as a cast from a raw byte. Without a default
    // label the compiler can warn when a new type lacks a case.
    return "unknown";
}

std::string Value::ToString() const {
    std::ostringstream out;
    out << TypeName(Type()) << "(";
    std::visit(
        [&out](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
            } else if constexpr (std::is_same_v<T, bool>) {
                out << (v ? "true" : "false");
            } else if constexpr (std::is_same_v<T, uint8_t>) {
                // A stream prints uint8_t as a character, so without the cast byte(65) would read
                // byte(A).
                out << static_cast<int>(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                out << '"' << v << '"';
            } else if constexpr (std::is_same_v<T, Vec3>) {
                out << v.x << ", " << v.y << ", " << v.z;
            } else if constexpr (std::is_same_v<T, Quat>) {
                out << v.x << ", " << v.y << ", " << v.z << ", " << v.w;
            } else if constexpr (std::is_same_v<T, Array>) {
                for (size_t i = 0; i < v.size(); ++i)
                    out << (i ? ", " : "") << v[i].ToString();
            } else {
                // The integer and floating-point types end up here. Floating-point values get the
                // stream's default six significant digits, so the text may be rounded.
                out << v;
            }
        },
        data);
    out << ")";
    return out.str();
}

std::string ToString(const PropertyMap &props) {
    std::string text = "{";
    // A length above 1 means an entry already follows the brace, so the first gets no comma: {a:
    // int32(1), b: null()}.
    for (const auto &[key, value] : props)
        text += (text.size() > 1 ? ", " : "") + key + ": " + value.ToString();
    return text + "}";
}

size_t StoredBytes(const Value &value) {
    // Elements include their own sizeof(Value), so an array of three integers costs four times
    // that size.
    size_t bytes = sizeof(Value);
    if (const std::string *text = value.Get<std::string>())
        bytes += text->size();
    if (const Value::Array *items = value.Get<Value::Array>())
        for (const Value &item : *items)
            bytes += StoredBytes(item);
    return bytes;
}

size_t StoredBytes(const std::string &key, const Value &value) {
    // A map node: its links and colour beside the key and the value.
    constexpr size_t node = 4 * sizeof(void *) + sizeof(std::string);
    // The Value object is left out of node because StoredBytes(value) already includes it.
    return node + key.size() + StoredBytes(value);
}

size_t StoredBytes(const PropertyMap &props) {
    size_t bytes = 0;
    for (const auto &[key, value] : props)
        bytes += StoredBytes(key, value);
    return bytes;
}

} // namespace wire
