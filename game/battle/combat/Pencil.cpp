/*
 * Runs a pen on every client: remote calls carry the flick, each client applies the forces to its
 * own rigid body, and the view also streams the pose. Accuracy is looked up by pen id whenever the
 * pen is enabled. Each frame decides whether the pen may be seen by this player.
 */
#include "Pencil.h"

#include "BattleEffects.h"
#include "NetView.h"
#include "engine/Engine.h"
#include "game/foundation/GameCloudPreference.h"
#include "physics/Rigidbody.h"
#include "relay/Relay.h"

void Pencil::Awake() {
    view = Ref<NetView>(GetComponent<NetView>());
    if (!view)
        return;
    view->syncTransform = true;
    view->OnRpc("DetachTrail", [this](const RpcCall &) { DetachTrail(); });
    for (bool bot : {false, true})
        view->OnRpc(bot ? "ThrowObjByBotRpc" : "ThrowObjByPlayerRpc", [this, bot](const RpcCall &call) {
            const wire::Vec3 *p = call.args.empty() ? nullptr : call.args[0].Get<wire::Vec3>();
            // A call without a vector as its first argument is dropped before it touches the body
            // or plays a sound.
            if (!p)
                return;
            // The flick travels in the form made by PenFlick::Encode; decoding undoes the sign
            // change and puts the second component back on the z axis.
            Vector3 v = PenFlick::Decode(Vector3(p->x, p->y, p->z));
            Throw(bot ? PenFlick::BotForces(v) : PenFlick::PlayerForces(v));
            PlayPenDrawSound();
        });
}

void Pencil::OnEnable() {
    const GameCloudPreference *config = GameCloudPreference::instance;
    if (!config || config->pencilsAccuracy.empty()) {
        accuracy = PenFlick::DefaultAccuracy;
    } else if (penID >= 0 && penID < static_cast<int>(config->pencilsAccuracy.size())) {
        // Reached only with penID inside the list; an id outside it is logged and gets the default
        // accuracy.
        accuracy = config->pencilsAccuracy[penID];
    } else {
        Log::Error("Pencil: no accuracy for pen " + std::to_string(penID) + " in the title data");
        accuracy = PenFlick::DefaultAccuracy;
    }
}

bool Pencil::IsOwnPen() const {
    // A pen with no view, or one the relay does not know, counts as the player's own unless a bot
    // controls it.
    return !controlledByBot && (!view || !Relay::Client().FindView(view->viewId) || view->IsMine());
}

void Pencil::Update() {
    bool shown = IsOwnPen();
    if (!shown) {
        const wire::PropertyMap &props = Relay::Client().LocalPlayerProperties();
        auto alive = props.find("Alive");
        // Other pens stay hidden while the local player's "Alive" property is 1; with another
        // value, or before the property exists, they are shown.
        shown = alive == props.end() || alive->second.Or<int32_t>(0) != 1;
    }
    if (mesh && mesh->activeSelf() != shown)
        mesh->SetActive(shown);
    for (Ref<GameObject> &element : additionalElements)
        if (element && element->activeSelf() != shown)
            element->SetActive(shown);
}

void Pencil::FixedUpdate() {
    // The push that makes pens fall quickly; written per frame, it is applied as the same push per second.
    Rigidbody *rb = GetComponent<Rigidbody>();
    // A pen still held kinematic or without gravity gets no extra push.
    if (rb && rb->useGravity && !rb->isKinematic)
        rb->AddForce(PenFlick::ExtraGravity());
}

void Pencil::Throw(const PenFlick::Forces &forces) {
    Rigidbody *rb = GetComponent<Rigidbody>();
    if (!rb)
        return;
    rb->useGravity = true;
    // Must come before the forces, since a kinematic body ignores them.
    rb->isKinematic = false;
    rb->AddForce(forces.centre);
    // Pushing away from the centre of mass makes the pen spin as well as fly; without a marker
    // point the pen's own position is used.
    rb->AddForceAtPosition(forces.impulse, forcePos ? forcePos->position() : transform()->position(),
                           ForceMode::Impulse);
    rb->AddForceAtPosition(forces.second, forcePos2 ? forcePos2->position() : transform()->position());
}

void Pencil::DetachTrail() {
    if (trail) {
        // Unparented first, so the trail can fade for a second even if the pen is destroyed
        // meanwhile. Resetting the reference makes a repeated call play only the sound.
        trail->transform()->SetParent(nullptr);
        Object::Destroy(trail.get(), 1.0f);
        trail.reset();
    }
    PlayPenFallSound();
}

void Pencil::PlayPenDrawSound() {
    // Pens 0 and 4 have their own sound lists, here and for the fall; every other id shares the
    // general one.
    auto list = penID == 0   ? &SoundManager::PencilDraw
                : penID == 4 ? &SoundManager::LaserPencilDraw
                             : &SoundManager::PenDraw;
    BattleEffects::PlayFirstOnce(gameObject(), list, report, this, "pen draw sound");
}

void Pencil::PlayPenFallSound() {
    auto list = penID == 0   ? &SoundManager::PencilFall
                : penID == 4 ? &SoundManager::LaserPencilFall
                             : &SoundManager::PenFall;
    BattleEffects::PlayFirstOnce(gameObject(), list, report, this, "pen fall sound");
}
