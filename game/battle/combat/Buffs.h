#pragma once
#include <string>

#include "CombatTypes.h"
#include "ReportOnce.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

class Health;
class NetView;

// The one status effect a tank may carry: fire burns hit points each second, freeze slows the next
// action phase, impulse pushes the tank away from the shot.
class Buffs : public Component {
public:
    static constexpr float EffectSeconds = 4.5f;

    std::string prefabFireDamage;
    std::string prefabFreeze;
    std::string prefabImpulse;
    std::string prefabExplosion;
    BuffType buffType = BuffType::None;
    Ref<GameObject> currentBuffReferenceBody;
    Ref<GameObject> currentBuffReferenceTower;
    bool ready = false;
    Ref<GameObject> offender;
    float applyTimer = 0;
    int damagePerSecond = 0;
    float fireDamageDuration = 7;
    float remainTimeOfFireDamage = 0;
    bool isImpulseTranslating = false;
    ReportOnce report;

    void Awake() override;
    void Update() override;

    void SetBuff(BuffType type, int bulletID);
    void ApplyAndDeBuff();
    void DeleteEffect();
    // Stops a running push (the body met an obstacle, a tank or a border); the pending end of the effect stays.
    void StopPush();

private:
    Routine TranslatePlayer(Vector3 dir);
    GameObject *FindOffender(int bulletID) const;
    // One copy of the effect's template under `parent`, fitted to the shape it stands for.
    GameObject *EffectOn(const std::string &prefab, Transform *parent, GameObject *meshOwner);
    bool IsOwner() const;
    Ref<NetView> view;
};
