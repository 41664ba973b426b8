/*
 * Answers spatial queries and edits the layer matrix on behalf of the one PhysicsWorld, which is
 * created on first use. Before asking Bullet, a query syncs the world with the transforms. Bullet
 * then passes candidates through a local callback that filters twice: needsCollision drops whole
 * objects early, and addSingleResult maps the struck part back to its Collider. Ray and sweep hits
 * go into a map with one entry per collider and are then sorted, so the result does not depend on
 * the order in which Bullet visits objects. Matrix changes end with a Refilter so that existing
 * pairs are judged again.
 */
#include "physics/Physics.h"

#include <algorithm>
#include <map>

#include "engine/LayerMask.h"
#include "engine/Log.h"
#include "physics/PhysicsWorld.h"

namespace {
// Bit n of the mask stands for layer n: mask 5 (binary 101) lets layers 0 and 2 through, and -1
// has every bit set. A null collider is refused, so callers may pass on what ColliderAt returns.
bool Accepts(const Collider *c, int layerMask, bool includeTriggers) {
    return c && ((layerMask >> c->gameObject()->layer) & 1) && (includeTriggers || !c->isTrigger);
}

// Keeps the nearest hit of each collider.
void Keep(std::map<Collider *, RaycastHit> &hits, const RaycastHit &h) {
    auto [it, fresh] = hits.try_emplace(h.collider, h);
    if (!fresh && h.distance < it->second.distance)
        it->second = h;
}

// The map is ordered by pointer, which can differ from run to run. Sorting by distance and then
// instance id gives equal scenes an equal order.
std::vector<RaycastHit> Sorted(const std::map<Collider *, RaycastHit> &hits) {
    std::vector<RaycastHit> out;
    for (auto &[c, h] : hits)
        out.push_back(h);
    std::sort(out.begin(), out.end(), [](const RaycastHit &a, const RaycastHit &b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.collider->GetInstanceID() < b.collider->GetInstanceID();
    });
    return out;
}

// SetLayersMeet shifts by the layer number without a check of its own, so numbers from callers
// must pass here first.
bool ValidLayer(int layer) {
    if (layer >= 0 && layer < 32)
        return true;
    Log::Error("Physics: layer " + std::to_string(layer) + " is out of range 0..31");
    return false;
}
} // namespace

void Physics::Install() {
    PhysicsWorld::Get();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2))
        return;
    // Fetched before the matrix changes: creating the world also registers the reset hook that
    // restores the default matrix.
    PhysicsWorld &w = PhysicsWorld::Get();
    PhysicsWorld::SetLayersMeet(layer1, layer2, !ignore);
    w.Refilter();
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2))
        return false;
    return !PhysicsWorld::LayersMeet(layer1, layer2);
}

void Physics::SetCollisionMatrix(std::initializer_list<std::pair<std::string, std::string>> ignoredPairs) {
    PhysicsWorld &w = PhysicsWorld::Get();
    // Starting from the default makes a call replace the earlier matrix instead of adding to it. A
    // pair with an unknown name is skipped while the others still apply.
    PhysicsWorld::ResetLayers();
    for (auto &[a, b] : ignoredPairs) {
        int la = LayerMask::NameToLayer(a), lb = LayerMask::NameToLayer(b);
        if (la < 0 || lb < 0) {
            Log::Error("Physics: no layer named \"" + (la < 0 ? a : b) + "\" for the collision matrix");
            continue;
        }
        PhysicsWorld::SetLayersMeet(la, lb, false);
    }
    w.Refilter();
}

std::vector<Collider *> Physics::OverlapSphere(Vector3 center, float radius, int layerMask, bool includeTriggers) {
    PhysicsWorld &w = PhysicsWorld::Get();
    w.Sync();
    // The radius is kept at 1e-4 or more, so a zero or negative radius acts as a tiny sphere. The
    // probe lives on the stack and is not added to the world.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject *probe;
        int mask;
        bool triggers;
        std::vector<Collider *> found;
        bool needsCollision(btBroadphaseProxy *proxy) const override {
            auto *obj = static_cast<const btCollisionObject *>(proxy->m_clientObject);
            Collider *c = PhysicsWorld::ColliderAt(obj, 0);
            // A compound body's parts are checked one by one in addSingleResult.
            return obj->getUserIndex() != 0 || Accepts(c, mask, triggers);
        }
        btScalar addSingleResult(btManifoldPoint &, const btCollisionObjectWrapper *w0, int, int i0,
                                 const btCollisionObjectWrapper *w1, int, int i1) override {
            // Bullet may hand over the two objects in either order, so the probe is looked up by
            // address and the part index is taken from the other side.
            bool firstIsProbe = w0->getCollisionObject() == probe;
            Collider *c = PhysicsWorld::ColliderAt(firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject(),
                                                   firstIsProbe ? i1 : i0);
            // One collider can yield several contact points; the search keeps it in the list once.
            if (Accepts(c, mask, triggers) && std::find(found.begin(), found.end(), c) == found.end())
                found.push_back(c);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    w.bt().contactTest(&probe, cb);

    std::vector<std::pair<float, Collider *>> ordered;
    // Squared distances sort in the same order as distances, so no square root is needed.
    for (Collider *c : cb.found)
        ordered.emplace_back((c->transform()->position() - center).sqrMagnitude(), c);
    std::sort(ordered.begin(), ordered.end(), [](auto &a, auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second->GetInstanceID() < b.second->GetInstanceID();
    });
    std::vector<Collider *> out;
    for (auto &[d, c] : ordered)
        out.push_back(c);
    return out;
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               int layerMask, bool includeTriggers) {
    Vector3 dir = direction.normalized();
    std::map<Collider *, RaycastHit> hits;
    // A sweep is not relied on for colliders already touched at the start, so they are entered
    // first with distance 0. OverlapSphere also does the Sync that the sweep below depends on.
    for (Collider *c : OverlapSphere(origin, radius, layerMask, includeTriggers))
        hits[c] = RaycastHit{Vector3::zero(), -dir, 0.0f, c};
    // Without a direction or a length there is nothing to sweep, and the overlaps at the origin
    // are the whole answer.
    if (dir == Vector3::zero() || maxDistance <= 0.0f)
        return Sorted(hits);

    struct Callback : btCollisionWorld::ConvexResultCallback {
        int mask;
        bool triggers;
        float length;
        std::map<Collider *, RaycastHit> *hits;
        bool needsCollision(btBroadphaseProxy *proxy) const override {
            auto *obj = static_cast<const btCollisionObject *>(proxy->m_clientObject);
            return obj->getUserIndex() != 0 || Accepts(PhysicsWorld::ColliderAt(obj, 0), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult &r, bool normalInWorldSpace) override {
            // For a compound body Bullet puts the child number into m_triangleIndex. A single
            // shape has no such info and uses part 0.
            int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            Collider *c = PhysicsWorld::ColliderAt(r.m_hitCollisionObject, part);
            // Starting overlaps keep their distance 0 entry; a sweep hit on the same collider must
            // not replace it.
            if (!Accepts(c, mask, triggers) || (hits->count(c) && hits->at(c).distance == 0.0f))
                return 1.0f;
            btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // The hit fraction runs from 0 to 1 over the sweep, and dir has length 1, so fraction
            // 0.25 of a 40 m sweep is a distance of 10.
            Keep(*hits, RaycastHit{FromBt(r.m_hitPointLocal), FromBt(n.normalized()), r.m_hitFraction * length, c});
            return 1.0f; // keep sweeping: every hit counts, not only the nearest
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    cb.length = maxDistance;
    cb.hits = &hits;
    btSphereShape sphere(std::max(radius, 1e-4f));
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * maxDistance));
    PhysicsWorld::Get().bt().convexSweepTest(&sphere, from, to, cb);
    return Sorted(hits);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            bool includeTriggers) {
    PhysicsWorld &w = PhysicsWorld::Get();
    Vector3 dir = direction.normalized();
    std::map<Collider *, RaycastHit> hits;
    // Unlike the sphere cast, a ray without direction or length finds nothing, so it returns
    // before the Sync.
    if (dir == Vector3::zero() || maxDistance <= 0.0f)
        return {};
    w.Sync();
    struct Callback : btCollisionWorld::RayResultCallback {
        int mask;
        bool triggers;
        float length;
        std::map<Collider *, RaycastHit> *hits;
        btVector3 from, to;
        bool needsCollision(btBroadphaseProxy *proxy) const override {
            auto *obj = static_cast<const btCollisionObject *>(proxy->m_clientObject);
            return obj->getUserIndex() != 0 || Accepts(PhysicsWorld::ColliderAt(obj, 0), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult &r, bool normalInWorldSpace) override {
            int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
            Collider *c = PhysicsWorld::ColliderAt(r.m_collisionObject, part);
            if (!Accepts(c, mask, triggers))
                return 1.0f;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // A ray result carries only a fraction, so the point is interpolated between the ends:
            // from x = 2 to x = 10, fraction 0.5 gives x = 6.
            btVector3 point = from.lerp(to, r.m_hitFraction);
            Keep(*hits, RaycastHit{FromBt(point), FromBt(n.normalized()), r.m_hitFraction * length, c});
            return 1.0f;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    cb.length = maxDistance;
    cb.hits = &hits;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * maxDistance);
    w.bt().rayTest(cb.from, cb.to, cb);
    return Sorted(hits);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit &hit, float maxDistance, int layerMask,
                      bool includeTriggers) {
    // Gathers and sorts all hits, then takes the first, so ties go to the lower instance id. On a
    // miss hit is left as the caller had it.
    std::vector<RaycastHit> all = RaycastAll(origin, direction, maxDistance, layerMask, includeTriggers);
    if (all.empty())
        return false;
    hit = all.front();
    return true;
}
