/*
 * Only the master client gets past the first check in Update, and the view's stream carries its
 * state to the others. Awake finds the drop manager, takes the starting heading from the transform
 * and registers the stream; SetHeading may replace that heading later. A master frame moves the
 * airplane, tests the distance to the drop point until the drop has been tried, then counts down
 * the lifetime that ends in removal.
 */
#include "Airplane.h"

#include "DropObjectManager.h"
#include "NetView.h"
#include "engine/Engine.h"
#include "relay/Relay.h"

void Airplane::Awake() {
    dropObjManager = Ref<DropObjectManager>(FindObjectOfType<DropObjectManager>());
    dir = transform()->forward();
    view = Ref<NetView>(GetComponent<NetView>());
    if (!view)
        return;
    view->syncTransform = true;
    view->AddStream(
        [this](wire::Value::Array &out) {
            out.emplace_back(wire::Vec3{dir.x, dir.y, dir.z});
            out.emplace_back(lifeTime);
            out.emplace_back(int32_t(dropPointNumber));
            out.emplace_back(dropped);
        },
        [this](const wire::Value::Array &in, size_t &at) {
            if (at < in.size())
                if (const wire::Vec3 *d = in[at].Get<wire::Vec3>())
                    dir = Vector3(d->x, d->y, d->z);
            // The index moves on even when the heading has an unexpected type, so the fields after
            // it are still read from their own places.
            ++at;
            lifeTime = NetView::ReadFloat(in, at, lifeTime);
            dropPointNumber = NetView::ReadInt(in, at, dropPointNumber);
            dropped = NetView::ReadBool(in, at, dropped);
        });
}

void Airplane::SetHeading(Vector3 heading) {
    heading.y = 0;
    if (heading.sqrMagnitude() < 1e-8f)
        return;
    dir = heading;
    transform()->SetRotation(Quaternion::LookRotation(heading));
}

void Airplane::Update() {
    if (!Relay::Client().IsMasterClient())
        return;
    Vector3 flat(dir.x, 0, dir.z);
    // dir is stored unnormalized, so it is normalized here to keep its length out of the speed.
    if (flat.sqrMagnitude() > 1e-8f)
        transform()->SetPosition(transform()->position() + flat.normalized() * (Time::deltaTime * Speed));
    if (!dropped && dropObjManager) {
        Vector3 point;
        if (dropObjManager->DropPointPosition(dropPointNumber, point)) {
            Vector3 here = transform()->position();
            // Height is ignored. At 60 frames a second a step is about 0.12 units, against a
            // window 0.3 units across.
            if (Vector3::Distance(Vector3(here.x, 0, here.z), Vector3(point.x, 0, point.z)) < DropDistance)
                DropCrate();
        }
    }
    lifeTime -= Time::deltaTime;
    if (lifeTime < 0 && !leaving) {
        leaving = true;
        if (view)
            view->NetDestroy();
        else
            Object::Destroy(gameObject());
    }
}

void Airplane::DropCrate() {
    // Set before the list is checked, so an empty list or a failed creation is not tried again
    // next frame.
    dropped = true;
    const std::vector<std::string> &crates = dropObjManager->dropObjectPrefabs;
    if (crates.empty())
        return;
    const std::string &crate = crates[Random::Range(0, static_cast<int>(crates.size()))];
    Vector3 at = transform()->position();
    if (!Relay::Client().Instantiate(crate, {at.x, at.y, at.z}, {0, 0, 0, 1}, 0))
        Log::Error("Airplane: cannot create the crate \"" + crate + "\"");
}
