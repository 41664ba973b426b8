/*
 * Stores only local values and derives world values by walking up the parent chain on each read,
 * so nothing is cached and moving a parent moves its children at once. The world setters convert
 * through the parent's inverse back to local values. Changes of parent go through World::Reparent,
 * which keeps child lists, scenes and active state in step.
 */
#include "Transform.h"

#include <algorithm>

#include "GameObject.h"
#include "Log.h"
#include "World.h"

Vector3 Transform::position() const {
    return parentT ? parentT->TransformPoint(localPos) : localPos;
}

Quaternion Transform::rotation() const {
    return parentT ? parentT->rotation() * localRot : localRot;
}

Vector3 Transform::lossyScale() const {
    return parentT ? Vector3::Scale(parentT->lossyScale(), localScl) : localScl;
}

void Transform::SetPosition(Vector3 p) {
    // The parent's inverse turns the world point into local terms: under a parent at x 10 with
    // scale 2, world x 12 is stored as 1.
    localPos = parentT ? parentT->InverseTransformPoint(p) : p;
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // stops rounding errors from building up over repeated turns.
    localRot = (parentT ? Quaternion::Inverse(parentT->rotation()) * q : q).normalized();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 s = lossyScale();
    Vector3 v = Quaternion::Inverse(rotation()) * (world - position());
    // A parent flattened to scale 0 on an axis has no inverse there, so that coordinate becomes 0
    // instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(v.x, s.x), safeDiv(v.y, s.y), safeDiv(v.z, s.z)};
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    // A local delta is turned by the rotation but not scaled, so the distance moved does not
    // depend on the object's scale.
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vector3 eulers, bool worldSpace) {
    Quaternion q = Quaternion::Euler(eulers);
    // A world turn is multiplied on the left of the world rotation; a local turn goes on the right
    // of localRot and needs no parent.
    if (worldSpace)
        SetRotation(q * rotation());
    else
        localRot = (localRot * q).normalized();
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 dir = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is left as it
    // was.
    if (dir.sqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform *newParent, bool worldPositionStays) {
    // The world pose must be read before Reparent, because afterwards the same local values are
    // interpreted under the new parent.
    Vector3 p = position();
    Quaternion r = rotation();
    Vector3 s = lossyScale();
    World::Get().Reparent(this, newParent);
    if (parentT != newParent)
        return; // refused
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
        Vector3 ps = parentT ? parentT->lossyScale() : Vector3::one();
        // Where the parent's scale is 0 the world scale is stored unchanged. Otherwise a world
        // scale of 6 under a parent of scale 3 is stored as 2.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScl = {safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)};
    }
}

Transform *Transform::root() {
    Transform *t = this;
    while (t->parentT)
        t = t->parentT;
    return t;
}

Transform *Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Child index " + std::to_string(index) + " is out of range on \"" + gameObject()->name + "\" (" +
                   std::to_string(childCount()) + " children)");
        return nullptr;
    }
    return children[static_cast<size_t>(index)];
}

Transform *Transform::Find(const std::string &path) const {
    const Transform *current = this;
    size_t start = 0;
    // For "Windows over/blank" the first pass takes characters 0 to 11 and the second starts at
    // 13. An empty path or a trailing slash looks for a child with an empty name.
    while (current && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform *next = nullptr;
        for (Transform *c : current->children)
            if (c->gameObject()->name == part && !c->gameObject()->IsDestroying()) {
                // The first match in sibling order wins, and the search does not return to try a
                // later child of the same name if the rest of the path fails.
                next = c;
                break;
            }
        current = next;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return const_cast<Transform *>(current == this ? nullptr : current);
}

bool Transform::IsChildOf(const Transform *other) const {
    for (const Transform *t = this; t; t = t->parentT)
        if (t == other)
            return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const GameObject *go = gameObject();
    if (parentT) {
        auto it = std::find(parentT->children.begin(), parentT->children.end(), this);
        return static_cast<int>(it - parentT->children.begin());
    }
    if (Scene *s = go->scene()) {
        auto &roots = s->RootObjects();
        auto it = std::find(roots.begin(), roots.end(), go);
        return static_cast<int>(it - roots.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto &list, auto *item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end())
            return;
        list.erase(it);
        // The item is already out of the list, so the index is its final position: moving A to 2
        // in A, B, C gives B, C, A. Indexes beyond either end are clamped, and hierarchyVersion
        // does not change.
        int at = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + at, item);
    };
    if (parentT)
        move(parentT->children, this);
    else if (Scene *s = gameObject()->scene())
        move(const_cast<std::vector<GameObject *> &>(s->RootObjects()), gameObject());
}

void Transform::SetAsLastSibling() {
    // Both values lie past the last valid index and rely on the clamp in SetSiblingIndex.
    SetSiblingIndex(parentT ? parentT->childCount() : 1 << 30);
}

std::string Transform::Path() const {
    return parentT ? parentT->Path() + "/" + gameObject()->name : gameObject()->name;
}
