#pragma once
#include <string>

#include "ReportOnce.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"
#include "game/foundation/LoadoutTypes.h"
#include "game/foundation/SoundManager.h"
#include "relay/wire/Value.h"

class NetView;
class TankController;

// What every projectile kind shares: the enemy test, direct, area and neighbour damage, the status
// effects of the first bullet row, the Aim branch, the shooter's damage count and the harmless shot of
// a bot that is gone. Only the client that owns the projectile deals damage.
class Bullet : public Component {
public:
    int layerMask = 0;
    std::string prefabExpl;
    std::string prefabDestroyEffect;
    std::string prefabShotEffect;
    std::string prefabAreaDamageEffect;
    std::string prefabNeighborDamageEffect;
    int coreDamage = 0;
    float radius = 0;
    float lifeTime = 0;
    BulletUpgradeType_1 bulletUpgradeType_1 = BulletUpgradeType_1::None;
    BulletUpgradeType_2 bulletUpgradeType_2 = BulletUpgradeType_2::None;
    Ref<GameObject> botOwner;
    bool fakeBullet = false;
    int resultDamage = 0;
    Ref<Transform> aimTarget;
    bool areaDamaged = false;
    bool neighborDamaged = false;
    bool trackingOwner = false;
    // A bot fired it: known on every client from the shot's creation, also once that bot is gone.
    bool botShot = false;
    ReportOnce report;

    // Moves written as a fixed step per frame are taken at this frame rate, so range does not depend on it.
    static constexpr float ReferenceFrameRate = 60.0f;

    void Awake() override;
    void Start() override;

    void DealDamageOnPlayer(GameObject *enemy, int damage, GameObject *attacker);
    void AreaDamage(GameObject *attacker);
    void NeighborDamage(GameObject *currentEnemy, GameObject *attacker);
    void NeighborDamageEffect(Vector3 targetPos);
    void AutoAim();
    void FireDamage(GameObject *obj) { SendBuff(obj, 1); }
    void Freeze(GameObject *obj) { SendBuff(obj, 2); }
    void Impulse(GameObject *obj) { SendBuff(obj, 3); }
    void StartTrackForOwnerAlive() {
        trackingOwner = true;
        botShot = true;
    }
    void TrackOwnerAlive();
    void PlayShotSound();
    void PlayImpactSound();

    // A direct hit without bullet rows, as a shot of `shooter` deals it.
    static void DealDamageOnPlayer(TankController &shooter, TankController &victim, int damage);

    // Whether this client simulates the projectile.
    bool IsOwner() const;
    // botOwner for a bot's shot (none once that bot is gone), else the local player's tank.
    GameObject *ShooterTank() const;
    // The area rule on a contact with an object of this tag and tank root (for "Player" colliders).
    void AreaRule(const std::string &tag, const GameObject *tankOfCollider);
    // A move written as `perFrame` units each frame, for this frame's length.
    static float FrameStep(float perFrame);
    void NetDestroy();
    // A local visual at a point; nothing when the template is empty.
    GameObject *SpawnVisual(const std::string &prefab, Vector3 position);
    // An impact or explosion visual with the first clip of its sound list on the visual's own source, and,
    // for the blasts, one camera shake; all skipped without the template.
    GameObject *Explosion(const std::string &prefab, Vector3 position, bool shake);
    // The creation data a shot of this shooter carries: the bot's view id for a bot, else nothing.
    static wire::Value::Array CreationData(const GameObject *botOwner);

protected:
    // The kind's sound lists in the registry; none when the kind has no such sound.
    using ClipList = SoundManager::ClipSet SoundManager::*;
    virtual ClipList ShotList() const { return nullptr; }
    virtual ClipList ImpactList() const { return nullptr; }
    virtual ClipList ExplosionList() const { return nullptr; }

    Ref<NetView> view;

private:
    void SendBuff(GameObject *obj, int buffType);
    // "TakeDamage" to the victim and the shooter's count; shared with the direct-hit helper.
    static void Send(GameObject *enemy, int amount, GameObject *attacker, const GameObject *botOwner);
};
