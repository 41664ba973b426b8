#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace wire {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3 &) const = default;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat &) const = default;
};

// The tag of each value on the wire; the order is the protocol's and must not change.
enum class ValueType : uint8_t { Null, Bool, Byte, Int32, Int64, Float, Double, Text, Vector, Quaternion, Array };

// A typed value of a property, a remote-call argument or a state stream. Types survive the trip:
// a byte stays a byte and a double stays a double. Null in a property write removes the key.
class Value {
public:
    using Array = std::vector<Value>;

    Value() = default;
    Value(bool v) : data(v) {}
    Value(uint8_t v) : data(v) {}
    Value(int32_t v) : data(v) {}
    Value(int64_t v) : data(v) {}
    Value(float v) : data(v) {}
    Value(double v) : data(v) {}
    Value(std::string v) : data(std::move(v)) {}
    Value(const char *v) : data(std::string(v)) {}
    Value(Vec3 v) : data(v) {}
    Value(Quat v) : data(v) {}
    Value(Array v) : data(std::move(v)) {}

    ValueType Type() const { return static_cast<ValueType>(data.index()); }
    bool IsNull() const { return Type() == ValueType::Null; }

    template <class T> bool Is() const { return std::holds_alternative<T>(data); }
    template <class T> const T *Get() const { return std::get_if<T>(&data); }
    // The value when it has type T, otherwise the fallback.
    template <class T> T Or(T fallback) const {
        const T *v = Get<T>();
        return v ? *v : fallback;
    }

    bool operator==(const Value &other) const { return data == other.data; }

    // Readable form for logs, e.g. int32(5), text("red").
    std::string ToString() const;
    static const char *TypeName(ValueType type);

private:
    std::variant<std::monostate, bool, uint8_t, int32_t, int64_t, float, double, std::string, Vec3, Quat, Array> data;
};

using PropertyMap = std::map<std::string, Value>;

std::string ToString(const PropertyMap &props);

// About the memory a stored value holds (its own size, its text and its elements), for servers that bound
// what a client may make them keep.
size_t StoredBytes(const Value &value);
// The same for one map entry, key and node included.
size_t StoredBytes(const std::string &key, const Value &value);
size_t StoredBytes(const PropertyMap &props);

} // namespace wire
