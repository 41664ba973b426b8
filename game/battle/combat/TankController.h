#pragma once
#include <string>

#include "ReportOnce.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"
#include "game/battle/flow/BattleTypes.h"
#include "game/foundation/LoadoutTypes.h"

class AudioSource;
class NavigationAgent;
class NetView;
class StateController;
class TankBody;
class ShapeRenderer;
class TankTower;

// A networked tank: whose it is, its body and gun built from the loadout (the owner's player properties
// or the bot table of the room's group), its drive toward the pen's landing point, the turret turn for a
// shot and the chat smileys.
class TankController : public Component {
public:
    static inline Ref<GameObject> LocalPlayerInstance;

    Ref<NavigationAgent> mainAgent;
    Ref<TankTower> tankTower;
    Ref<TankBody> tankBody;
    Vector3 target;
    bool isTargetSet = false;
    float targetFreeze = 1;
    int increasedAmmoDuration = 0;
    bool isMove = false;
    float increasedAmmoMulti = 1;
    std::string playerUIPrefab;
    std::string healthUIPrefab;
    std::string targetMarksPrefab;
    // The floating damage number's template, shown by the tank's health on every hit.
    std::string ddScreenPrefab;
    Ref<GameObject> increasedAmmoFX;
    // The engine's own source, so that stopping the engine never cuts a sound played on the tank.
    Ref<AudioSource> engineSound;
    // The hull's colours, given to the mounted body's first shape: the one of the local tank and its team,
    // and the one of every other tank, as the health bars tell friend from foe.
    Color friendHullColor = Color::white();
    Color foeHullColor = Color::white();
    bool isBot = false;
    bool isLocalPlayer = false;
    float currentSpeed = 0;
    bool rotated = false;
    bool customized = false;
    Ref<GameObject> chatSmile;
    int lastSmile = -1;
    ReportOnce report;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CustomizeTank();
    // The one shot entry point of players, bots and the auto-shot.
    void ShotImplementation(Vector3 dir);
    void SetIncreasedAmmo(float multi);
    void SyncTowerRotate(Vector3 dir);
    void SayToChat(int id);

    // The tank's side: the bot brain's team, or the owning player's "team".
    Team GetTeam() const;
    NetView *View() const;
    StateController *Brain() const;
    bool IsOwner() const;

private:
    struct Loadout {
        TankType tankType = TankType::None;
        TankLevel tankLevel = TankLevel::None;
        TowerBaseType kind = TowerBaseType::None;
        TowerUpgradeType_1 upgrade1 = TowerUpgradeType_1::None;
    };
    bool ChooseLoadout(Loadout &loadout, int group);
    void MountBody(const Loadout &loadout);
    void MountTower(const Loadout &loadout, int group);
    void ApplyBodyStats();
    void Move();
    void MoveSound();
    void TintHull();
    GameObject *Overlay(const std::string &prefab, const char *what);
    Ref<ShapeRenderer> hullShape;
};
