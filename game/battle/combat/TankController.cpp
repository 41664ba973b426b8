/*
 * Assembles a tank from its loadout and drives it through the turns. Awake settles whether it is a
 * bot, the local player or another player's copy, and hooks up the stream and the RPCs; Start
 * attaches the camera and the overlays. Update then calls CustomizeTank until the loadout can be
 * decided, and from there the owner moves the tank while all clients handle its sound and tint.
 * The mounting order matters: the gun hangs on the body's mount point, and speed and health are
 * looked up by the mounted body.
 */
#include "TankController.h"

#include "BattleEffects.h"
#include "DamageRules.h"
#include "Health.h"
#include "NavigationAgent.h"
#include "NetView.h"
#include "StateController.h"
#include "TankAutoShot.h"
#include "TankBody.h"
#include "TankTower.h"
#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"
#include "game/battle/flow/HealthUI.h"
#include "game/battle/flow/SmoothFollow.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "relay/Relay.h"
#include "render/ShapeRenderer.h"

namespace {
const char *const NoGroup = "TankController: Can't customize tank for non-exist matchmaking Group";

// Clears ok on failure but never sets it, so a caller can start with true, read several keys in a
// row and check once at the end. No player, a missing key and a value of another type all give 0.
int PlayerInt(const PlayerState *player, const char *key, bool &ok) {
    if (!player) {
        ok = false;
        return 0;
    }
    auto it = player->customProperties.find(key);
    if (it == player->customProperties.end() || !it->second.Is<int32_t>()) {
        ok = false;
        return 0;
    }
    return *it->second.Get<int32_t>();
}

float TankFigure(const GameCloudPreference &c, TankType type, TankLevel level, bool health) {
    const float speeds[3][3] = {{c.smallTank_1_Speed, c.smallTank_2_Speed, c.smallTank_3_Speed},
                                {c.mediumTank_1_Speed, c.mediumTank_2_Speed, c.mediumTank_3_Speed},
                                {c.heavyTank_1_Speed, c.heavyTank_2_Speed, c.heavyTank_3_Speed}};
    const float healths[3][3] = {{c.smallTank_1_Health, c.smallTank_2_Health, c.smallTank_3_Health},
                                 {c.mediumTank_1_Health, c.mediumTank_2_Health, c.mediumTank_3_Health},
                                 {c.heavyTank_1_Health, c.heavyTank_2_Health, c.heavyTank_3_Health}};
    // Type 2 and level 3 become row 1 and column 2, the mediumTank_3 figure. Numbers outside 1 to
    // 3 give 0 instead of reading outside the tables.
    int t = static_cast<int>(type) - 1, l = static_cast<int>(level) - 1;
    if (t < 0 || t > 2 || l < 0 || l > 2)
        return 0;
    return health ? healths[t][l] : speeds[t][l];
}

bool Tutorial() {
    return GameManager::instance && GameManager::instance->gmType == GameModeType::Tutorial;
}
} // namespace

void TankController::Awake() {
    NetView *view = View();
    // Without a NetView the tank takes no role and registers no stream or RPC.
    if (!view)
        return;
    // A tank taken over from its first owner is treated like a room object: it becomes a bot, and
    // gets a StateController if it has none.
    if (view->isRoomObject || view->ownershipTransferred) {
        isBot = true;
        StateController *brain = GetComponent<StateController>();
        if (!brain)
            brain = gameObject()->AddComponent<StateController>();
        if (GameManager::instance)
            GameManager::instance->AddBot(brain);
    } else if (view->ownerActor == Relay::Client().LocalActor()) {
        isLocalPlayer = true;
        LocalPlayerInstance = Ref<GameObject>(gameObject());
    }
    view->syncTransform = true;
    // The reader must take the values in exactly the order the writer adds them, so a new field
    // goes to the same place in both lambdas.
    view->AddStream(
        [this](wire::Value::Array &out) {
            out.emplace_back(int32_t(increasedAmmoDuration));
            out.emplace_back(isMove);
        },
        [this](const wire::Value::Array &in, size_t &at) {
            increasedAmmoDuration = NetView::ReadInt(in, at, increasedAmmoDuration);
            isMove = NetView::ReadBool(in, at, isMove);
        });
    view->OnRpc("SayToChat", [this](const RpcCall &call) {
        if (!call.args.empty())
            SayToChat(call.args[0].Or<int32_t>(0));
    });
    view->OnRpc("SyncTowerRotate", [this](const RpcCall &call) {
        if (!call.args.empty())
            if (const wire::Vec3 *d = call.args[0].Get<wire::Vec3>())
                SyncTowerRotate(Vector3(d->x, d->y, d->z));
    });
}

void TankController::Start() {
    mainAgent = Ref<NavigationAgent>(GetComponent<NavigationAgent>());
    increasedAmmoMulti = 1;
    targetFreeze = 1;
    increasedAmmoDuration = 0;
    rotated = false;
    if (isLocalPlayer) {
        Camera *camera = Camera::main();
        SmoothFollow *rig = camera ? camera->gameObject()->GetComponentInParent<SmoothFollow>() : nullptr;
        if (rig)
            rig->target = Ref<Transform>(transform());
        else
            Log::Warning("No camera rig to follow the local tank");
    }
    // Only the owner drives; copies follow the owner's pose and streamed moving flag.
    if (mainAgent && !IsOwner()) {
        // Move returns at once without an agent, so clearing the reference as well leaves a copy
        // with nothing to steer it.
        mainAgent->SetEnabled(false);
        mainAgent.reset();
    }
    if (GameObject *plate = Overlay(playerUIPrefab, "player UI")) {
        plate->SendMessage("SetTarget", this, false);
        // The plate is kept because SayToChat later passes its smiles on to it.
        chatSmile = Ref<GameObject>(plate);
    }
    // Only other tanks carry target marks; the local player's own tank gets none.
    if (!isLocalPlayer)
        if (GameObject *marks = Overlay(targetMarksPrefab, "target marks"))
            marks->SendMessage("SetTarget", this, false);
    if (GameObject *bar = Overlay(healthUIPrefab, "health UI"))
        bar->SendMessage("SetTarget", this, false);
}

// Creates an overlay at the tank's position but without a parent, which is why the callers hand it
// the tank through SetTarget. A missing template is logged and gives null, and the tank goes on
// without that overlay; what serves only the log text.
GameObject *TankController::Overlay(const std::string &prefab, const char *what) {
    if (prefab.empty() || !Prefabs::Has(prefab)) {
        Log::Warning(std::string("TankController: no ") + what + " template on " + gameObject()->name);
        return nullptr;
    }
    return Prefabs::Instantiate(prefab, transform()->position());
}

void TankController::OnDestroy() {
    // The comparison matters when a newer local tank has already taken the slot: destroying the
    // old one must not clear the reference to the new one.
    if (LocalPlayerInstance.get() == gameObject())
        LocalPlayerInstance.reset();
}

NetView *TankController::View() const {
    return GetComponent<NetView>();
}

// Gives null for a player's tank even if it carries a StateController, so callers can use the
// result as a test for a bot.
StateController *TankController::Brain() const {
    return isBot ? GetComponent<StateController>() : nullptr;
}

bool TankController::IsOwner() const {
    NetView *view = View();
    return view && view->IsMine();
}

// A bot's side is stored in its brain, since the actor owning its view says nothing about the
// bot's own team. Other tanks take the team the relay lists for their owner, and a tank without a
// view has none.
Team TankController::GetTeam() const {
    if (StateController *brain = Brain())
        return brain->team;
    NetView *view = View();
    return view ? static_cast<Team>(Relay::Client().GetTeam(view->ownerActor)) : Team::None;
}

void TankController::Update() {
    // Stands ahead of the game-over check, so a tank that is still waiting for its loadout gets
    // its body even after the battle has ended.
    if (!customized)
        CustomizeTank();
    GameManager *gm = GameManager::instance;
    if (gm && gm->isGameOver)
        return;
    if (customized && IsOwner())
        Move();
    if (customized) {
        MoveSound();
        TintHull();
    }
    // Compares first, so SetActive is called only when the state really changes and not on every
    // frame.
    if (increasedAmmoFX && increasedAmmoFX->activeSelf() != (increasedAmmoDuration >= 1))
        increasedAmmoFX->SetActive(increasedAmmoDuration >= 1);
}

// Turn 0 stops the agent and clears the per-turn state; turn 1 first turns the tank on the spot
// and then drives it. During other turns the agent is left as it is.
void TankController::Move() {
    GameManager *gm = GameManager::instance;
    NavigationAgent *agent = mainAgent.get();
    if (!gm || !agent)
        return;
    if (gm->turn == 0) {
        agent->ResetDestination();
        agent->updatePosition = agent->updateRotation = false;
        agent->StopAnimation();
        targetFreeze = 1;
        rotated = false;
    } else if (gm->turn == 1) {
        // A zero vector stands for no target. Once the agent has a destination this is skipped, so
        // the route is not requested anew on each frame. Bots get no destination here.
        if (isLocalPlayer && target != Vector3::zero() && isTargetSet && !agent->HasDestination())
            agent->SetDestination(target);
        if (agent->HasDestination() && isTargetSet) {
            if (!rotated) {
                agent->updateRotation = true;
                agent->updatePosition = false;
                // Starting 40 degrees off, the tank only rotates until less than 1 degree remains;
                // from the next frame rotation is locked and the position moves. rotated stays set
                // until turn 0, so the turning stage is not repeated within the turn.
                if (Quaternion::Angle(transform()->rotation(), agent->targetRotation) < 1.0f)
                    rotated = true;
            } else {
                agent->updateRotation = false;
                agent->updatePosition = true;
            }
        }
        // targetFreeze is a divisor: 1 means full speed and 2 means half. It must not be zero, and
        // turn 0 puts it back to 1.
        agent->speed = currentSpeed / targetFreeze;
    }
}

// Runs on copies too, because isMove arrives with the stream.
void TankController::MoveSound() {
    AudioSource *source = engineSound.get();
    if (!source) {
        report.Missing(this, "engine audio source");
        return;
    }
    if (!isMove) {
        if (source->isPlaying())
            source->Stop();
        return;
    }
    // A new sound starts only when the last one has finished, so a moving tank keeps sounding
    // without restarting the clip every frame.
    if (source->isPlaying() || !tankBody)
        return;
    switch (tankBody->tankType) {
    case TankType::Light:
        BattleEffects::PlaySet(source, &SoundManager::MoveTankLight, false, report, this, "engine sound");
        break;
    case TankType::Medium:
        BattleEffects::PlaySet(source, &SoundManager::MoveTankMedium, false, report, this, "engine sound");
        break;
    case TankType::Heavy:
        BattleEffects::PlaySet(source, &SoundManager::MoveTankHeavy, false, report, this, "engine sound");
        break;
    case TankType::None:
        break;
    }
}

// Fills l from the first source that applies: fixed tutorial bots, a draw by the bot's owner, the
// brain's values on a bot's copy, the fixed tutorial player, and last the owner's player
// properties. Only that last source can return false, when a property is missing.
bool TankController::ChooseLoadout(Loadout &l, int group) {
    StateController *brain = Brain();
    // Tested before ownership, so every client arrives at the same fixed loadout by itself and
    // CustomizeTank need not wait for the owner.
    if (isBot && Tutorial()) {
        bool ally = brain && brain->team == static_cast<Team>(Relay::Client().GetTeam(Relay::Client().LocalActor()));
        l = ally
                ? Loadout{TankType::Heavy, TankLevel::Level3, TowerBaseType::Rockets, TowerUpgradeType_1::Rifle}
                : Loadout{TankType::Medium, TankLevel::Level2, TowerBaseType::Electricity, TowerUpgradeType_1::Shotgun};
        return true;
    }
    if (isBot && IsOwner()) {
        auto type = [](int v) { return static_cast<TankType>(v); };
        switch (group) {
        case 0:
        case 1:
            l.tankType = TankType::Light;
            l.tankLevel = TankLevel::Level1;
            break;
        case 2:
            l.tankType = type(Random::Range(1, 3));
            l.tankLevel = TankLevel::Level1;
            break;
        case 3:
            l.tankType = type(Random::Range(2, 4));
            l.tankLevel = TankLevel::Level1;
            break;
        case 4:
            l.tankType = type(Random::Range(1, 4));
            // The level depends on the type just drawn, so the type comes first. In this group a
            // heavy tank gets level 1 and the lighter ones level 2; group 6 grades them the same
            // way, one level higher.
            l.tankLevel = l.tankType == TankType::Heavy ? TankLevel::Level1 : TankLevel::Level2;
            break;
        case 5:
            l.tankType = type(Random::Range(1, 4));
            l.tankLevel = TankLevel::Level2;
            break;
        case 6:
            l.tankType = type(Random::Range(1, 4));
            l.tankLevel = l.tankType == TankType::Heavy ? TankLevel::Level2 : TankLevel::Level3;
            break;
        // Leaving here also protects the lookup below, since kindRanges has rows for groups 0 to 6
        // only.
        default:
            Log::Error(NoGroup);
            return true;
        }
        // One row of bounds per matchmaking group, rising with the group: group 2 draws between 1
        // and 3, group 6 between 5 and 7.
        static const int kindRanges[7][2] = {{1, 2}, {1, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}};
        l.kind = static_cast<TowerBaseType>(Random::Range(kindRanges[group][0], kindRanges[group][1]));
        l.upgrade1 = group == 0 ? TowerUpgradeType_1::None : static_cast<TowerUpgradeType_1>(Random::Range(0, 4));
        return true;
    }
    if (isBot) {
        // brain cannot be null here: CustomizeTank turns back a copy outside the tutorial that has
        // no brain or no tank type yet.
        l = {brain->tankType, brain->tankLevel, brain->towerBaseType, brain->towerUpgradeType_1};
        return true;
    }
    if (Tutorial()) {
        l = {TankType::Light, TankLevel::Level1, TowerBaseType::Paper, TowerUpgradeType_1::None};
        return true;
    }
    NetView *view = View();
    const PlayerState *owner = view ? view->Owner() : nullptr;
    // One flag gathers all four reads, so several missing properties lead to a single error.
    bool ok = true;
    l.tankType = static_cast<TankType>(PlayerInt(owner, "TankType", ok));
    l.tankLevel = static_cast<TankLevel>(PlayerInt(owner, "TankLevel", ok));
    l.kind = static_cast<TowerBaseType>(PlayerInt(owner, "TowerType", ok));
    l.upgrade1 = static_cast<TowerUpgradeType_1>(PlayerInt(owner, "TowerTypeUpgrade", ok));
    if (!ok)
        Log::Error("TankController: the owner of " + gameObject()->name + " lacks its loadout properties");
    return ok;
}

void TankController::CustomizeTank() {
    StateController *brain = Brain();
    // A bot's copy waits until its brain holds the owner's choice. customized stays false
    // meanwhile, so Update tries again on the next frame.
    if (isBot && !IsOwner() && !Tutorial() && (!brain || brain->tankType == TankType::None))
        return;
    // Set before anything can fail, so a missing loadout or template is logged once and not on
    // every frame.
    customized = true;
    GameManager *gm = GameManager::instance;
    int group = gm ? gm->GetRoomProperties("MatchmakingGroup") : 0;
    Loadout loadout;
    if (!ChooseLoadout(loadout, group))
        return;
    MountBody(loadout);
    MountTower(loadout, group);
    ApplyBodyStats();
    if (!brain)
        return;
    brain->matchmakingGroup = group;
    if (IsOwner()) {
        // The mounted body has the last word over the drawn loadout, so copies build what the
        // owner really shows.
        brain->tankType = tankBody ? tankBody->tankType : loadout.tankType;
        brain->tankLevel = tankBody ? tankBody->tankLevel : loadout.tankLevel;
        brain->towerBaseType = loadout.kind;
        brain->towerUpgradeType_1 = loadout.upgrade1;
        if (TankTower *tower = tankTower.get()) {
            brain->towerUpgradeType_2 = tower->upgradeType_2;
            brain->bulletUpgradeType_1 = tower->bulletUpgradeType_1;
            brain->bulletUpgradeType_2 = tower->bulletUpgradeType_2;
        }
        // The brain is filled before the stream goes out, because copies mount their bot from
        // those fields.
        if (NetView *view = View())
            view->SendStream();
    }
}

// Replaces any earlier body. Without a manager, a matching template or an instance, tankBody stays
// empty; MountTower then falls back to the tank itself and ApplyBodyStats changes nothing.
void TankController::MountBody(const Loadout &l) {
    if (tankBody)
        Object::Destroy(tankBody->gameObject());
    tankBody.reset();
    const AssetManager *assets = AssetManager::instance;
    const AssetManager::BodyTemplate *body = assets ? assets->GetTankBody(l.tankType, l.tankLevel) : nullptr;
    GameObject *go =
        body ? Prefabs::Instantiate(body->prefab, transform()->position(), transform()->rotation(), transform())
             : nullptr;
    if (!go) {
        Log::Error("TankController: no body template for type " + std::to_string(static_cast<int>(l.tankType)) +
                   " level " + std::to_string(static_cast<int>(l.tankLevel)));
        return;
    }
    // Clears any offset left from placing the body in world space, so it sits exactly on the
    // tank's origin.
    go->transform()->SetLocalPosition(Vector3::zero());
    go->transform()->SetLocalRotation(Quaternion::identity());
    tankBody = Ref<TankBody>(go->GetComponent<TankBody>());
    // Takes the first shape found under the body. The new gun is not mounted yet, so it cannot be
    // picked as the hull by mistake.
    hullShape = Ref<ShapeRenderer>(go->GetComponentInChildren<ShapeRenderer>());
    TintHull();
}

// Friend or foe as the health bars judge it, so that in a team battle a teammate, bot or player, wears the
// local tank's colour and an enemy the other; a team that changes shows at once.
void TankController::TintHull() {
    ShapeRenderer *hull = hullShape.get();
    if (!hull)
        return;
    hull->color = HealthUI::IsFriend(DamageRules::TeamOf(gameObject()), isLocalPlayer) ? friendHullColor : foeHullColor;
}

// Mounts the gun for the kind and first upgrade, then fills in the remaining upgrades and premium
// values from the same kind of source ChooseLoadout used. A change to the cases there usually
// needs its counterpart here.
void TankController::MountTower(const Loadout &l, int group) {
    if (tankTower)
        Object::Destroy(tankTower->gameObject());
    tankTower.reset();
    const AssetManager *assets = AssetManager::instance;
    const AssetManager::TowerTemplate *tower = assets ? assets->GetTower(l.kind, l.upgrade1) : nullptr;
    GameObject *go =
        tower ? Prefabs::Instantiate(tower->prefab, transform()->position(), transform()->rotation(), transform())
              : nullptr;
    TankTower *gun = go ? go->GetComponent<TankTower>() : nullptr;
    if (!gun) {
        Log::Error("TankController: no gun template for kind " + std::to_string(static_cast<int>(l.kind)) + " row " +
                   std::to_string(static_cast<int>(l.upgrade1)));
        return;
    }
    // Without a body or a mount point the gun sits on the tank's own origin.
    Transform *mount = tankBody && tankBody->towerPosition ? tankBody->towerPosition.get() : transform();
    go->transform()->SetParent(mount, false);
    go->transform()->SetLocalPosition(Vector3::zero());
    go->transform()->SetLocalRotation(Quaternion::identity());
    tankTower = Ref<TankTower>(gun);

    StateController *brain = Brain();
    if (isBot && Tutorial()) {
        // In the tutorial ChooseLoadout gives Rockets to the ally bot only, so the kind alone
        // tells the sides apart. Changing the kind there means changing this test.
        bool ally = l.kind == TowerBaseType::Rockets;
        gun->upgradeType_2 = ally ? TowerUpgradeType_2::Damage : TowerUpgradeType_2::Range;
        gun->bulletUpgradeType_1 = ally ? BulletUpgradeType_1::FireDamage : BulletUpgradeType_1::Freeze;
        gun->bulletUpgradeType_2 = ally ? BulletUpgradeType_2::AreaDamage : BulletUpgradeType_2::None;
        gun->premiumDamage = ally ? 10 : 0;
        gun->premiumRateOfFire = gun->premiumRange = 0;
    } else if (isBot && IsOwner()) {
        if (group == 0) {
            gun->upgradeType_2 = TowerUpgradeType_2::None;
            gun->bulletUpgradeType_1 = BulletUpgradeType_1::None;
            gun->bulletUpgradeType_2 = BulletUpgradeType_2::None;
        } else if (gun->upgradeType_1 != TowerUpgradeType_1::None) {
            // Each further row is drawn only when the one before it is taken.
            gun->upgradeType_2 = static_cast<TowerUpgradeType_2>(Random::Range(0, 4));
            if (gun->upgradeType_2 != TowerUpgradeType_2::None) {
                gun->bulletUpgradeType_1 = static_cast<BulletUpgradeType_1>(Random::Range(0, 4));
                if (gun->bulletUpgradeType_1 != BulletUpgradeType_1::None)
                    gun->bulletUpgradeType_2 = static_cast<BulletUpgradeType_2>(Random::Range(0, 4));
            }
        }
        gun->premiumDamage = gun->premiumRateOfFire = gun->premiumRange = 0;
    } else if (isBot) {
        // These are the values the owner stored in the brain after its own draw, so a copy never
        // draws for itself.
        gun->upgradeType_2 = brain->towerUpgradeType_2;
        gun->bulletUpgradeType_1 = brain->bulletUpgradeType_1;
        gun->bulletUpgradeType_2 = brain->bulletUpgradeType_2;
        gun->premiumDamage = gun->premiumRateOfFire = gun->premiumRange = 0;
    } else if (Tutorial()) {
        gun->upgradeType_2 = TowerUpgradeType_2::None;
        gun->bulletUpgradeType_1 = BulletUpgradeType_1::None;
        gun->bulletUpgradeType_2 = BulletUpgradeType_2::None;
        gun->premiumDamage = gun->premiumRateOfFire = gun->premiumRange = 0;
    } else {
        NetView *view = View();
        const PlayerState *owner = view ? view->Owner() : nullptr;
        bool ok = true;
        // A missing property reads as 0 and the gun stays mounted with that value.
        gun->upgradeType_2 = static_cast<TowerUpgradeType_2>(PlayerInt(owner, "TowerTypeUpgrade2", ok));
        gun->bulletUpgradeType_1 = static_cast<BulletUpgradeType_1>(PlayerInt(owner, "BulletTypeUpgrade1", ok));
        gun->bulletUpgradeType_2 = static_cast<BulletUpgradeType_2>(PlayerInt(owner, "BulletTypeUpgrade2", ok));
        gun->premiumDamage = PlayerInt(owner, "premiumDamage", ok);
        gun->premiumRateOfFire = PlayerInt(owner, "premiumRateOfFire", ok);
        gun->premiumRange = PlayerInt(owner, "premiumRange", ok);
    }
}

// Reads the figures by the mounted body's own type and level, not by the loadout. If the config or
// the body is missing, or either is None, speed and health stay as they were.
void TankController::ApplyBodyStats() {
    const GameCloudPreference *config = GameCloudPreference::instance;
    TankBody *body = tankBody.get();
    if (!config || !body || body->tankType == TankType::None || body->tankLevel == TankLevel::None)
        return;
    currentSpeed = TankFigure(*config, body->tankType, body->tankLevel, false);
    // The cast drops any fraction, so a configured 150.7 becomes 150.
    if (Health *health = GetComponent<Health>())
        health->CustomizeHealthByTankType(static_cast<int>(TankFigure(*config, body->tankType, body->tankLevel, true)));
}

void TankController::ShotImplementation(Vector3 dir) {
    TankAutoShot *autoShot = GetComponent<TankAutoShot>();
    // An enabled TankAutoShot already turns the turret toward its target on every client, so the
    // direction is sent only without one.
    if ((!autoShot || !autoShot->enabled()) && View())
        View()->RPC("SyncTowerRotate", wire::RpcTarget::All, {wire::Vec3{dir.x, dir.y, dir.z}});
    if (tankTower)
        tankTower->Shoot();
    else
        Log::Warning("TankController: " + gameObject()->name + " has no gun to shoot with");
}

// Drops the height, so (3, 2, 4) turns the turret along (3, 0, 4). A direction with no horizontal
// part has no heading and leaves the turret alone; this covers the zero vector that TankAutoShot
// passes.
void TankController::SyncTowerRotate(Vector3 dir) {
    Vector3 flat(dir.x, 0, dir.z);
    if (tankTower && flat.sqrMagnitude() > 0)
        tankTower->transform()->SetRotation(Quaternion::LookRotation(flat));
}

// Without a config the duration becomes 0 and Update keeps the effect hidden. The stream set up in
// Awake carries the duration but not the multiplier.
void TankController::SetIncreasedAmmo(float multi) {
    increasedAmmoDuration = GameCloudPreference::instance ? GameCloudPreference::instance->incAmmoShootsDuration : 0;
    increasedAmmoMulti = multi;
}

// The id is remembered even when there is no plate to show it on.
void TankController::SayToChat(int id) {
    lastSmile = id;
    if (chatSmile)
        chatSmile->SendMessage("ShowSmile", id, false);
}
