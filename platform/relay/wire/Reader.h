#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Value.h"

namespace wire {

// Bounds on what one message may hold, so a small frame cannot make the reader build a large structure.
struct DecodeLimits {
    // Elements of any one array, list or map.
    uint32_t maxCount = UINT32_MAX;
    // Arrays inside arrays.
    int maxDepth = 8;
    // Values in the whole message.
    size_t maxValues = SIZE_MAX;
};

// Reads what Writer wrote from untrusted bytes. Every read is bounds-checked; the first failure
// sets an error, after which reads yield defaults and Ok() stays false.
class Reader {
public:
    // Arrays inside arrays deeper than this are refused by default, so a hostile frame cannot exhaust the stack.
    static constexpr int maxDepth = DecodeLimits{}.maxDepth;

    Reader(const uint8_t *data, size_t size, const DecodeLimits &limits = {})
        : data(data), size(size), limits(limits) {}

    void operator()(bool &v);
    void operator()(uint8_t &v);
    void operator()(int32_t &v);
    void operator()(int64_t &v);
    void operator()(float &v);
    void operator()(double &v);
    void operator()(std::string &v);
    void operator()(Vec3 &v);
    void operator()(Quat &v);
    void operator()(Value &v);
    void operator()(PropertyMap &v);
    template <class T> void operator()(std::vector<T> &items) {
        uint32_t count = Count();
        items.clear();
        for (uint32_t i = 0; i < count && Ok(); ++i)
            (*this)(items.emplace_back());
    }
    template <class T>
    requires requires(T &t, Reader &r) { t.Fields(r); }
    void operator()(T &record) { record.Fields(*this); }

    bool Ok() const { return error.empty(); }
    bool AtEnd() const { return offset == size; }
    const std::string &Error() const { return error; }
    void Fail(const std::string &why);

private:
    bool Need(size_t n);
    uint32_t U32();
    uint64_t U64();
    // A byte length, refused when the remaining bytes cannot hold that many.
    uint32_t Length();
    // An element count: a length that is also within the limits.
    uint32_t Count();

    const uint8_t *data;
    size_t size;
    size_t offset = 0;
    DecodeLimits limits;
    int depth = 0;
    size_t values = 0;
    std::string error;
};

} // namespace wire
