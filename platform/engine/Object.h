#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "LifeGuard.h"

// Thrown when code reaches a destroyed object through a handle. The frame loop catches it around
// every callback, logs it and goes on with the next one.
class MissingReferenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Base of game objects and components: a name and a life token that dies with the object.
class Object {
public:
    Object() = default;
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;
    virtual ~Object() = default;

    std::string name;

    LifeGuard Guard() const { return LifeGuard(std::weak_ptr<const void>(life)); }
    std::weak_ptr<const void> Token() const { return life; }
    // True once Destroy was asked for; the object itself goes at the end of the frame.
    bool IsDestroying() const { return destroyRequested; }
    int GetInstanceID() const { return instanceId; }

    // Destroys a game object (with its children and components) or one component, at the end of
    // the frame, or after delaySeconds of scaled time.
    static void Destroy(Object *obj, float delaySeconds = 0.0f);

protected:
    friend class World;
    std::shared_ptr<const int> life = std::make_shared<const int>(0);
    bool destroyRequested = false;
    int instanceId = NextInstanceId();

private:
    static int NextInstanceId();
};
