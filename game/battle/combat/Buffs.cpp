/*
 * Carries a status effect from the hit to its removal. The SetBuff message stores the type, plays
 * the sound and attaches the visuals on each client that receives it; Update then arms the effect
 * in turn 0 and lets turn 1 schedule DeleteEffect. Burn damage, the freeze factor and the push are
 * left to the client that owns the tank, while the others only keep the timers and visuals.
 */
#include "Buffs.h"

#include "BattleEffects.h"
#include "Bullet.h"
#include "NetView.h"
#include "TankBody.h"
#include "TankController.h"
#include "TankTower.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "render/MeshEffect.h"
#include "render/ShapeRenderer.h"

void Buffs::Awake() {
    view = Ref<NetView>(GetComponent<NetView>());
    if (view)
        view->OnRpc("SetBuff", [this](const RpcCall &call) {
            if (call.args.size() >= 2)
                SetBuff(static_cast<BuffType>(call.args[0].Or<int32_t>(0)), call.args[1].Or<int32_t>(-999));
        });
}

bool Buffs::IsOwner() const {
    return view && view->IsMine();
}

GameObject *Buffs::FindOffender(int bulletID) const {
    GameObject *shot = NetView::Find(bulletID);
    if (!shot)
        return nullptr;
    Bullet *bullet = shot->GetComponent<Bullet>();
    // A bot's shot names its bot (or nobody once it is gone), on every client: never the player whose
    // client happened to run the bot.
    if (bullet && (bullet->botShot || bullet->botOwner))
        return bullet->botOwner.get();
    // Only the shooter's client knows a bot's shot; for a player's shot the offender is that player's tank.
    NetView *shotView = shot->GetComponent<NetView>();
    if (!shotView || !shotView->IsPlayerOwned())
        return nullptr;
    // Bots are passed over, since a bot's view may carry the actor of the client that runs it and
    // would match in place of the player's tank.
    for (TankController *tank : FindObjectsOfType<TankController>())
        if (NetView *tankView = tank->GetComponent<NetView>();
            tankView && !tank->isBot && tankView->ownerActor == shotView->ownerActor)
            return tank->gameObject();
    return nullptr;
}

void Buffs::SetBuff(BuffType type, int bulletID) {
    // A running effect is neither replaced nor extended, and a request for None clears nothing.
    if (buffType != BuffType::None || type == BuffType::None)
        return;
    buffType = type;
    ready = false;
    const GameCloudPreference *config = GameCloudPreference::instance;
    std::string prefab;
    AudioClipPtr SoundManager::*clip = nullptr;
    switch (type) {
    case BuffType::FireDamage:
        clip = &SoundManager::BuffFire;
        applyTimer = 0;
        // The share per second is cut to a whole number: a fireDamage of 40 over 7 seconds is 5.7
        // and becomes 5.
        damagePerSecond = static_cast<int>((config ? config->fireDamage : 1.0f) / fireDamageDuration);
        remainTimeOfFireDamage = fireDamageDuration;
        // Resolved once at the start, so later damage ticks do not need the shot to exist any
        // more.
        offender = Ref<GameObject>(FindOffender(bulletID));
        prefab = prefabFireDamage;
        break;
    case BuffType::Freeze:
        clip = &SoundManager::BuffFreeze;
        prefab = prefabFreeze;
        break;
    case BuffType::Impulse:
        clip = &SoundManager::BuffImpulse;
        prefab = prefabImpulse;
        if (IsOwner())
            if (GameObject *shot = NetView::Find(bulletID)) {
                float power = config ? config->impulsePower : 0.4f;
                // The push points from the shot to the tank and grows with their distance: 2 units
                // apart at power 0.4 gives a push of 0.8 units.
                StartRoutine(TranslatePlayer((transform()->position() - shot->transform()->position()) * power));
            }
        break;
    default:
        break;
    }
    if (clip)
        BattleEffects::PlayClipOnce(gameObject(), clip, report, this, "status effect sound");
    TankController *tank = GetComponent<TankController>();
    TankBody *body = tank ? tank->tankBody.get() : nullptr;
    currentBuffReferenceBody = Ref<GameObject>(EffectOn(prefab, transform(), body ? body->gameObject() : nullptr));
    TankTower *tower = tank ? tank->tankTower.get() : nullptr;
    // A premium tower gets no copy, and without a body effect the tower's is not tried.
    if (currentBuffReferenceBody && tower && !tower->IsPremium())
        currentBuffReferenceTower = Ref<GameObject>(EffectOn(prefab, transform(), tower->gameObject()));
}

GameObject *Buffs::EffectOn(const std::string &prefab, Transform *parent, GameObject *meshOwner) {
    GameObject *effect = BattleEffects::Spawn(prefab, parent->position(), report, this, Quaternion::identity(), parent);
    if (!effect)
        return nullptr;
    MeshEffect *fit = effect->GetComponent<MeshEffect>();
    ShapeRenderer *mesh = meshOwner ? meshOwner->GetComponentInChildren<ShapeRenderer>() : nullptr;
    if (fit && mesh)
        fit->FitTo(mesh);
    else if (!fit)
        report.Missing(this, "mesh effect on \"" + prefab + "\"");
    return effect;
}

void Buffs::Update() {
    if (buffType == BuffType::None)
        return;
    GameManager *gm = GameManager::instance;
    int turn = gm ? gm->turn : 0;
    // Arming happens only in turn 0, so an effect received during turn 1 waits through the next
    // turn 0 and is applied in the turn 1 after it.
    if (turn == 0 && !ready)
        ready = true;
    if (turn == 1 && ready)
        ApplyAndDeBuff();
    if (buffType != BuffType::FireDamage)
        return;
    // Burning goes on in both turns until DeleteEffect resets the type; remainTimeOfFireDamage
    // only decides how long that removal is delayed.
    applyTimer += Time::deltaTime;
    remainTimeOfFireDamage -= Time::deltaTime;
    if (applyTimer > 1) {
        // Each client counts the ticks but only the owner sends the damage, so a tick lands once
        // and not once per client.
        if (IsOwner())
            view->RPC("TakeDamage", wire::RpcTarget::All, {int32_t(damagePerSecond), NetView::IdOf(offender.get())});
        applyTimer = 0;
    }
}

void Buffs::ApplyAndDeBuff() {
    if (IsOwner() && buffType == BuffType::Freeze)
        if (TankController *tank = GetComponent<TankController>())
            tank->targetFreeze =
                GameCloudPreference::instance ? GameCloudPreference::instance->targetFreezeMulti : 3.0f;
    // Cleared so that the following frames of this turn do not schedule the removal again.
    ready = false;
    // Fire keeps what is left of its time: received 3 seconds before turn 1, it has 4 of its 7
    // seconds to go. Time already used up gives 0.
    float after = buffType == BuffType::FireDamage ? std::max(remainTimeOfFireDamage, 0.0f) : EffectSeconds;
    Invoke("DeleteEffect", after, &Buffs::DeleteEffect);
}

void Buffs::DeleteEffect() {
    buffType = BuffType::None;
    offender.reset();
    isImpulseTranslating = false;
    for (Ref<GameObject> *effect : {&currentBuffReferenceBody, &currentBuffReferenceTower})
        if (*effect) {
            Object::Destroy(effect->get());
            effect->reset();
        }
}

void Buffs::StopPush() {
    // A stopped TranslatePlayer does not reach its last line, so the flag has to be cleared here.
    StopAllRoutines();
    isImpulseTranslating = false;
}

Routine Buffs::TranslatePlayer(Vector3 dir) {
    isImpulseTranslating = true;
    Vector3 dest = transform()->position() + Vector3(dir.x, 0, dir.z);
    for (float elapsed = 0; elapsed < 1.0f; elapsed += Time::deltaTime) {
        // Each frame covers a share of the distance still left, so the push starts fast and slows
        // down. Over its one second it makes about 1 - e^-2, or 86 percent, of the way.
        transform()->SetPosition(Vector3::Lerp(transform()->position(), dest, 2.0f * Time::deltaTime));
        co_await NextFrame{};
    }
    isImpulseTranslating = false;
}
