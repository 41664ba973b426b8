/*
 * Once activated is set, a countdown stills the wreck's rigidbodies on its first expiry and
 * destroys the object on its second.
 */
#include "BurialDebris.h"

#include "engine/Engine.h"
#include "physics/Rigidbody.h"

void BurialDebris::Update() {
    if (!activated)
        return;
    timer -= Time::deltaTime;
    if (timer < 0 && !readyToBurial) {
        // Inactive children are included. A kinematic body ignores forces, so from here only the
        // downward step below moves the part.
        for (Rigidbody *rb : gameObject()->GetComponentsInChildren<Rigidbody>(true)) {
            rb->SetVelocity(Vector3::zero());
            rb->SetAngularVelocity(Vector3::zero());
            rb->isKinematic = true;
        }
        readyToBurial = true;
        timer = 4;
    } else if (timer < 0) {
        Object::Destroy(gameObject());
        return;
    }
    if (readyToBurial)
        transform()->SetPosition(transform()->position() + Vector3(0, -0.004f, 0));
}
