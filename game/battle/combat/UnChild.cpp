/*
 * Detaches its object at start, optionally moving it to ground height.
 */
#include "UnChild.h"

#include "engine/Engine.h"

void UnChild::Start() {
    transform()->SetParent(nullptr, true);
    if (dropYPos) {
        Vector3 p = transform()->position();
        transform()->SetPosition({p.x, GroundHeight, p.z});
    }
}
