#pragma once
#include <memory>

// Tells whether the object a callback calls into still exists. An unset guard is always alive;
// a guard taken from an object (Object::Guard()) dies with it.
class LifeGuard {
public:
    LifeGuard() = default;
    explicit LifeGuard(std::weak_ptr<const void> token) : token(std::move(token)), set(true) {}

    bool Alive() const { return !set || !token.expired(); }
    bool IsSet() const { return set; }

private:
    std::weak_ptr<const void> token;
    bool set = false;
};
