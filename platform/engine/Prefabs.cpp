/*
 * Looks up builder functions in a table owned by World and runs them on a new root object, inside
 * a batch that delays the components' start-up calls until the object is complete.
 */
#include "Prefabs.h"

#include "GameObject.h"
#include "Log.h"
#include "World.h"

void Prefabs::Register(const std::string &name, Builder builder) {
    World::Get().prefabs[name] = std::move(builder);
}

bool Prefabs::Has(const std::string &name) {
    return World::Get().prefabs.count(name) > 0;
}

void Prefabs::Clear() {
    World::Get().prefabs.clear();
}

GameObject *Prefabs::Instantiate(const std::string &name, Vector3 position, Quaternion rotation, Transform *parent) {
    auto it = World::Get().prefabs.find(name);
    if (it == World::Get().prefabs.end()) {
        Log::Error("No object template named \"" + name + "\"");
        return nullptr;
    }
    // A copy, so the builder stays valid even if it registers or clears templates while it runs.
    Builder builder = it->second;
    ObjectBatch batch;
    GameObject *root = GameObject::Create(name + "(Clone)", parent);
    // Placed before the builder runs, so the builder sees the final pose and may change it.
    root->transform()->SetPosition(position);
    root->transform()->SetRotation(rotation);
    try {
        builder(root);
    } catch (const std::exception &e) {
        // The partly built root is kept and still returned.
        Log::Error("Object template \"" + name + "\" failed to build: " + e.what());
    }
    return root;
}

ObjectBatch::ObjectBatch() {
    World::Get().BeginBatch();
}

ObjectBatch::~ObjectBatch() {
    World::Get().EndBatch();
}
