#pragma once
#include <functional>
#include <string>

#include "Quaternion.h"
#include "Vector3.h"

class GameObject;
class Transform;

// Object templates: builder functions registered by name, so that code and the relay can create
// objects by name. A builder adds children and components to the root it is given; the
// components' Awake runs after the builder returns, so designer values set there are seen.
class Prefabs {
public:
    using Builder = std::function<void(GameObject *root)>;
    static void Register(const std::string &name, Builder builder);
    static bool Has(const std::string &name);
    static void Clear();

    // nullptr, with a logged error, for an unknown template.
    static GameObject *Instantiate(const std::string &name, Vector3 position = Vector3::zero(),
                                   Quaternion rotation = Quaternion::identity(), Transform *parent = nullptr);
};

// Groups object creation so that Awake and OnEnable run when the whole group is built, as in a
// scene load. Nested groups flush with the outermost.
class ObjectBatch {
public:
    ObjectBatch();
    ~ObjectBatch();
    ObjectBatch(const ObjectBatch &) = delete;
    ObjectBatch &operator=(const ObjectBatch &) = delete;
};
