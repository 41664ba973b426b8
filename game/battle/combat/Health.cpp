/*
 * Keeps a tank's health and armor, changed by hits on the owner's client and streamed to the rest.
 * "TakeDamage" shows the number wherever it arrives, but only the owner subtracts it. When health
 * falls below zero the owner sends "OnDeath", which sets isDead. Update reacts to that flag by
 * blowing the tank apart once, after which the owner adjusts the room's counts and removes the
 * tank.
 */
#include "Health.h"

#include <climits>
#include <cstdint>

#include "BattleEffects.h"
#include "Buffs.h"
#include "Bullet.h"
#include "BurialDebris.h"
#include "DamageRules.h"
#include "NetView.h"
#include "TankBody.h"
#include "TankController.h"
#include "TankTower.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "game/foundation/DDScreen.h"
#include "physics/Collider.h"
#include "physics/MeshCollider.h"
#include "physics/Physics.h"
#include "physics/Rigidbody.h"
#include "relay/Relay.h"

void Health::Awake() {
    view = Ref<NetView>(GetComponent<NetView>());
    if (!view)
        return;
    view->OnRpc("TakeDamage", [this](const RpcCall &call) {
        if (call.args.size() >= 2)
            TakeDamage(call.args[0].Or<int32_t>(0), call.args[1].Or<int32_t>(-999));
    });
    view->OnRpc("OnDeath", [this](const RpcCall &) { OnDeath(); });
    // The reader walks the array by position, so both functions must keep the same values in the
    // same order.
    view->AddStream(
        [this](wire::Value::Array &out) {
            out.emplace_back(int32_t(currentHealth));
            out.emplace_back(int32_t(maxHealth));
            out.emplace_back(isDead);
            out.emplace_back(int32_t(armor));
        },
        [this](const wire::Value::Array &in, size_t &at) {
            currentHealth = NetView::ReadInt(in, at, currentHealth);
            maxHealth = NetView::ReadInt(in, at, maxHealth);
            // Streaming the flag also tells a client of the death if it did not handle the
            // "OnDeath" message.
            isDead = NetView::ReadBool(in, at, isDead);
            armor = NetView::ReadInt(in, at, armor);
        });
}

bool Health::IsOwner() const {
    return view && view->IsMine();
}

void Health::CustomizeHealthByTankType(int newHealth) {
    if (!IsOwner())
        return;
    maxHealth = currentHealth = newHealth;
    armor = 0;
}

namespace {
// Sums are made in 64 bits and clamped here, so extreme amounts stop at the int limits instead of
// overflowing.
int Saturate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}
} // namespace

void Health::AddHealth(int amount) {
    // A tank at or above its maximum is left alone. Otherwise the sum is capped: 90 of 100 plus 25
    // gives 100.
    if (currentHealth < maxHealth)
        currentHealth = std::min(maxHealth, Saturate(int64_t(currentHealth) + amount));
}

void Health::ApplyHit(int &armor, int &health, int amount) {
    // Armor absorbs first and the rest goes on to health. With armor 30 and health 100, a hit of
    // 50 makes left -20, so armor ends at 0 and health at 80; a hit of 30 uses up the armor and
    // leaves health at 100.
    if (armor >= 1) {
        int64_t left = int64_t(armor) - amount;
        if (left < 0) {
            health = Saturate(int64_t(health) + left);
            armor = 0;
        } else {
            armor = Saturate(left);
        }
    } else {
        health = Saturate(int64_t(health) - amount);
    }
}

void Health::OnTakeDamage(int damage) {
    TankController *tank = GetComponent<TankController>();
    if (!tank)
        return;
    GameObject *number = BattleEffects::Spawn(tank->ddScreenPrefab, transform()->position(), report, this);
    if (!number)
        return;
    DDScreen *screen = number->GetComponent<DDScreen>();
    if (!screen) {
        report.Missing(this, "damage number on \"" + tank->ddScreenPrefab + "\"");
        return;
    }
    if (damage > 0)
        screen->SetText(tank->gameObject(), damage);
}

void Health::TakeDamage(int amount, int objID) {
    // A negative amount would add health in ApplyHit, and a bomb can send one to a tank beyond its
    // radius.
    if (amount <= 0)
        return;
    // Comes before the owner check so that each client handling the hit shows the number.
    OnTakeDamage(amount);
    if (!IsOwner())
        return;
    TankController *tank = GetComponent<TankController>();
    if (tank && tank->tankBody)
        tank->tankBody->Trigger("Hit");
    ApplyHit(armor, currentHealth, amount);
    // Health of exactly 0 is still alive: 20 health survives a hit of 20 but not one of 21. The
    // isDead test keeps later hits on a dead tank from crediting another kill.
    if (currentHealth < 0 && !isDead) {
        view->RPC("OnDeath", wire::RpcTarget::All);
        CreditKill(objID);
    }
    GameManager *gm = GameManager::instance;
    if (!gm)
        return;
    // The damage counts for the opposing side, in full, even where armor absorbed it. Only the
    // victim's owner gets here, so a hit is added once.
    Team side = DamageRules::TeamOf(gameObject());
    if (side == Team::Red)
        gm->AddRoomProperties("BlueTeamDamage", amount);
    else if (side == Team::Blue)
        gm->AddRoomProperties("RedTeamDamage", amount);
}

void Health::CreditKill(int objID) {
    // -999 stands for a hit without a shooter, such as a crate bomb's.
    GameObject *attacker = objID == -999 ? nullptr : NetView::Find(objID);
    NetView *attackerView = attacker ? attacker->GetComponent<NetView>() : nullptr;
    // A bot is no player: its kills go to nobody, whoever runs it.
    const TankController *attackerTank = attacker ? attacker->GetComponent<TankController>() : nullptr;
    // The last test drops the credit when the shooter's player is no longer found in the room.
    if (!attackerView || !attackerView->IsPlayerOwned() || (attackerTank && attackerTank->isBot) ||
        !Relay::Client().FindPlayer(attackerView->ownerActor))
        return;
    Relay::Client().AddPlayerInt(attackerView->ownerActor, "Kills", 1);
}

void Health::OnDeath() {
    TankController *tank = GetComponent<TankController>();
    GameManager *gm = GameManager::instance;
    // In the tutorial this message leaves a player's tank alive, while bots die as usual.
    if (tank && !tank->isBot && gm && gm->gmType == GameModeType::Tutorial)
        return;
    isDead = true;
}

void Health::Update() {
    if (!isDead) {
        // SetActive runs only when the shield's state differs from the armor. Armor is streamed,
        // so other clients show the shield too.
        if (armorShieldFX && armorShieldFX->activeSelf() != (armor >= 1))
            armorShieldFX->SetActive(armor >= 1);
        return;
    }
    // isDead stays set while the tank awaits removal; without this flag the blast and the count
    // below would repeat each frame.
    if (destroyed)
        return;
    destroyed = true;
    // Has to run before NetDestroy, because it detaches the tower and the wreck that would
    // otherwise go with the tank.
    BlowItAllToHell();
    if (!IsOwner())
        return;
    TankController *tank = GetComponent<TankController>();
    GameManager *gm = GameManager::instance;
    if (gm) {
        // Lowered by the owner alone, so one death takes one off the side's living count.
        gm->AddRoomProperties(GameManager::LivingCountKey(DamageRules::TeamOf(gameObject()), gm->gmType), -1);
        if (tank && !tank->isBot) {
            Relay::Client().SetLocalPlayerProperties({{"Alive", int32_t(0)}});
            if (gm->gmType != GameModeType::Classic)
                gm->SavePlayerStats(false);
        }
    }
    view->NetDestroy();
}

void Health::Blast(Vector3 centre) {
    // Each push starts from a point shifted at random by up to 1 unit in x and z, which varies how
    // the pieces fly.
    for (Collider *c : Physics::OverlapSphere(centre, BlastRadius))
        if (Rigidbody *rb = c->attachedRigidbody(); rb && !rb->isKinematic)
            rb->AddExplosionForce(BlastForce,
                                  centre + Vector3(Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)),
                                  BlastRadius, 3.0f);
}

void Health::BlowItAllToHell() {
    TankController *tank = GetComponent<TankController>();
    if (Buffs *buffs = GetComponent<Buffs>())
        if (GameObject *explosion =
                BattleEffects::Spawn(buffs->prefabExplosion, transform()->position(), report, this)) {
            BattleEffects::PlayClipOnce(explosion, &SoundManager::tankDestroy, report, this, "death sound");
            BattleEffects::Shake(BattleEffects::DeathShake, report, this);
        }
    if (!tank)
        return;
    Vector3 blastCentre = transform()->position();
    if (TankTower *tower = tank->tankTower.get()) {
        GameObject *go = tower->gameObject();
        // With tag and layer reset, checks for a player or a tank layer no longer take the loose
        // tower for part of a tank.
        go->tag = "Untagged";
        go->layer = 0;
        tower->StopAllRoutines();
        tower->SetEnabled(false);
        if (MeshCollider *mesh = go->GetComponent<MeshCollider>()) {
            // The tower needs a solid collider and a body that is not kinematic, since Blast skips
            // kinematic ones.
            mesh->isTrigger = false;
            mesh->SetEnabled(true);
        }
        Rigidbody *rb = go->GetComponent<Rigidbody>();
        if (!rb)
            rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = false;
        rb->useGravity = true;
        if (BurialDebris *debris = go->GetComponent<BurialDebris>())
            debris->activated = true;
        // Without a parent, the tower outlives the tank's removal.
        go->transform()->SetParent(nullptr);
    }
    if (TankBody *body = tank->tankBody.get()) {
        // The blast is centred on the tower's mount when there is one, otherwise on the tank's
        // origin.
        if (body->towerPosition)
            blastCentre = body->towerPosition->position();
        if (GameObject *wreck = body->destroyedBody.get()) {
            wreck->SetActive(true);
            if (BurialDebris *debris = wreck->GetComponent<BurialDebris>())
                debris->activated = true;
            wreck->transform()->SetParent(nullptr);
        }
    }
    // Comes last so that the freed tower and the newly activated wreck can be caught by the blast.
    Blast(blastCentre);
}
