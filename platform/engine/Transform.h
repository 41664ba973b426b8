#pragma once
#include <string>
#include <vector>

#include "Component.h"
#include "Quaternion.h"
#include "Vector3.h"

// Position, rotation and scale of a game object, relative to its parent, and the hierarchy itself:
// children are kept in sibling order.
class Transform : public Component {
public:
    // Counts every change of any object's parent (and every object made under a parent), so layouts
    // that depend on the hierarchy can tell when to run again.
    static inline unsigned long long hierarchyVersion = 0;

    Vector3 localPosition() const { return localPos; }
    Quaternion localRotation() const { return localRot; }
    Vector3 localScale() const { return localScl; }
    Vector3 localEulerAngles() const { return localRot.eulerAngles(); }
    void SetLocalPosition(Vector3 p) { localPos = p; }
    void SetLocalRotation(Quaternion q) { localRot = q.normalized(); }
    void SetLocalScale(Vector3 s) { localScl = s; }
    void SetLocalEulerAngles(Vector3 e) { localRot = Quaternion::Euler(e); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulers, bool worldSpace = false);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform *target, Vector3 worldUp = Vector3::up()) {
        if (target)
            LookAt(target->position(), worldUp);
    }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

    Transform *parent() const { return parentT; }
    // Keeps the world pose when worldPositionStays, else keeps the local values.
    void SetParent(Transform *newParent, bool worldPositionStays = true);
    Transform *root();
    int childCount() const { return static_cast<int>(children.size()); }
    // nullptr, with a logged error, when the index is out of range.
    Transform *GetChild(int index) const;
    // A child by name or by slash path ("Windows over/blank"), inactive ones included.
    Transform *Find(const std::string &path) const;
    bool IsChildOf(const Transform *other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    const std::vector<Transform *> &Children() const { return children; }
    // "Root/Child/Grandchild".
    std::string Path() const;

private:
    friend class World;
    friend class GameObject;
    Vector3 localPos;
    Quaternion localRot;
    Vector3 localScl = Vector3::one();
    Transform *parentT = nullptr;
    std::vector<Transform *> children;
};
