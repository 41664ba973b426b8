#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Value.h"

namespace wire {

// Reads what Writer wrote from untrusted bytes. Every read is bounds-checked; the first failure
// sets an error, after which reads yield defaults and Ok() stays false.
class Reader {
public:
    // Arrays inside arrays deeper than this are refused, so a hostile frame cannot exhaust the stack.
    static constexpr int maxDepth = 8;

    Reader(const uint8_t *data, size_t size) : data(data), size(size) {}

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
    // An element count, refused when the remaining bytes cannot hold that many elements.
    uint32_t Count();

    const uint8_t *data;
    size_t size;
    size_t offset = 0;
    int depth = 0;
    std::string error;
};

} // namespace wire
