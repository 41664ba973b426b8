#pragma once
#include <memory>
#include <typeinfo>

#include "Object.h"

// A handle to a game object or component that turns null when its target is destroyed.
// Keep these, never raw pointers, across frames.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T *target) : ptr(target) {
        if (target)
            token = target->Token();
    }

    T *get() const { return ptr && !token.expired() ? ptr : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T *operator->() const {
        T *p = get();
        if (!p)
            throw MissingReferenceException(std::string("The object of type ") + typeid(T).name() +
                                            " has been destroyed but is still used through a handle");
        return p;
    }
    T &operator*() const { return *operator->(); }
    bool operator==(const Ref &o) const { return get() == o.get(); }
    bool operator==(const T *p) const { return get() == p; }
    void reset() { *this = Ref(); }

private:
    T *ptr = nullptr;
    std::weak_ptr<const void> token;
};
