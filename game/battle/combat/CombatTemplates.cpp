/*
 * Builds the battle's tanks, bodies, guns, shots and pens in code from components and simple
 * shapes. Register stores a builder under each template name, and Networked also announces the
 * name to the relay client. FillAssets lists the bodies, guns and pens under the same names, which
 * BodyName and TowerName produce for both, so the two must loop over the same ranges. The gun
 * kind, 1 to 6, ties the pieces together: it selects the tower's name, its shot template, the
 * shot's effects and the colours.
 */
#include "CombatTemplates.h"

#include <string>

#include "Buffs.h"
#include "BurialDebris.h"
#include "CombatLayers.h"
#include "EffectTemplates.h"
#include "Electricity.h"
#include "ElectricityCore.h"
#include "Grenades.h"
#include "Health.h"
#include "Laser.h"
#include "NavigationAgent.h"
#include "NetView.h"
#include "PaperBullet.h"
#include "Pencil.h"
#include "RealBullet.h"
#include "Rocket.h"
#include "RocketCore.h"
#include "StateController.h"
#include "TankBody.h"
#include "TankBumper.h"
#include "TankController.h"
#include "TankTower.h"
#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "game/foundation/AssetManager.h"
#include "physics/BoxCollider.h"
#include "physics/MeshCollider.h"
#include "physics/Rigidbody.h"
#include "physics/SphereCollider.h"
#include "relay/RelayClient.h"
#include "render/Material.h"
#include "render/ShapeRenderer.h"
#include "ui/LineRenderer.h"

namespace {

const Color PlayerHull{0.25f, 0.45f, 0.8f, 1}; // also the friends' hull in battle
const Color BotHull{0.75f, 0.3f, 0.25f, 1};    // the foes' hull in battle
const Color TrackColor{0.18f, 0.18f, 0.2f, 1};
const Color WreckColor{0.22f, 0.2f, 0.19f, 1};

// A body's hull by its type: width, height and length.
Vector3 HullSize(int type) {
    // Indexed by body type; row 0 is the fallback and has the same size as type 2.
    static const Vector3 sizes[4] = {
        {1.0f, 0.55f, 1.4f}, {0.85f, 0.45f, 1.2f}, {1.0f, 0.55f, 1.4f}, {1.15f, 0.65f, 1.6f}};
    return sizes[type >= 1 && type <= 3 ? type : 0];
}

// The gun's looks: the second bullet upgrade's and the premium gun's.
const MaterialPtr &Upgrade4Material() {
    // Created on the first call and kept, so later calls return the same material.
    static const MaterialPtr m = MakeMaterial("upgrade4", {0.3f, 0.42f, 0.6f, 1});
    return m;
}

const MaterialPtr &PremiumMaterial() {
    static const MaterialPtr m = MakeMaterial("premium", {0.95f, 0.75f, 0.2f, 1});
    return m;
}

Color PenColor(int id) {
    // Sized by PenCount, so a higher count needs another colour here. An id outside the range gets
    // the first colour.
    static const Color colors[CombatTemplates::PenCount] = {{0.95f, 0.8f, 0.2f, 1},
                                                            {0.3f, 0.5f, 0.95f, 1},
                                                            {0.3f, 0.8f, 0.4f, 1},
                                                            {0.9f, 0.3f, 0.3f, 1},
                                                            {0.4f, 1.0f, 1.0f, 1}};
    return colors[id >= 0 && id < CombatTemplates::PenCount ? id : 0];
}

// Indexed by gun kind in the order of BulletTemplate's names, though the words differ: kind 6 is
// Rockets in a tower's name, while its shot is Rocket.
const char *const Kinds[7] = {"None", "Paper", "Bullet", "Laser", "Electricity", "Grenades", "Rockets"};
const char *const Sizes[4] = {"None", "Light", "Medium", "Heavy"};

// Type 1 at level 3 gives TankBody_Light_3. The type indexes Sizes unchecked, so it must lie
// within 0 to 3.
std::string BodyName(int type, int level) {
    return std::string("TankBody_") + Sizes[type] + "_" + std::to_string(level);
}

// Kind 6 with row 0 gives TankTower_Rockets_0. The kind indexes Kinds unchecked, so it must lie
// within 0 to 6.
std::string TowerName(int kind, int row) {
    return std::string("TankTower_") + Kinds[kind] + "_" + std::to_string(row);
}

// Gravity is tied to the kinematic flag: a kinematic body starts without it, a dynamic one with
// it.
Rigidbody *Body(GameObject *go, bool kinematic, float mass = 1.0f) {
    Rigidbody *rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    rb->useGravity = !kinematic;
    rb->mass = mass;
    return rb;
}

// A child does not take over its parent's layer or tag. Without arguments it is untagged on layer
// 0, so parts that collide as a tank or a shot must be given theirs here.
GameObject *Child(GameObject *parent, const std::string &name, Vector3 local, int layer = 0,
                  const std::string &tag = "Untagged") {
    GameObject *go = GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition(local);
    go->layer = layer;
    go->tag = tag;
    return go;
}

BoxCollider *Box(GameObject *go, Vector3 size, Vector3 center, bool trigger) {
    BoxCollider *box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->center = center;
    box->isTrigger = trigger;
    return box;
}

SphereCollider *Sphere(GameObject *go, float radius, bool trigger) {
    SphereCollider *s = go->AddComponent<SphereCollider>();
    s->radius = radius;
    s->isTrigger = trigger;
    return s;
}

// Player tanks and bots share this builder and differ only in the StateController, so a change
// here reaches both. The hull and the gun are templates of their own.
void Tank(GameObject *root, bool bot) {
    root->AddComponent<NetView>();
    if (bot)
        root->AddComponent<StateController>();
    Body(root, true);
    // The status effects' sounds; the engine has a source of its own.
    root->AddComponent<AudioSource>();
    TankController *tank = root->AddComponent<TankController>();
    tank->playerUIPrefab = "PlayerUI";
    tank->healthUIPrefab = "HealthUI";
    tank->targetMarksPrefab = "TargetMarks";
    tank->ddScreenPrefab = "DDScreen";
    tank->friendHullColor = PlayerHull;
    tank->foeHullColor = BotHull;
    tank->engineSound = Ref<AudioSource>(Child(root, "Engine", Vector3::zero())->AddComponent<AudioSource>());
    GameObject *ammo = Child(root, "IncreasedAmmo", {0, 0.03f, 0});
    ShapeRenderer::Add(ammo, ShapeKind::Disc, {1.9f, 1, 1.9f}, {1.0f, 0.6f, 0.15f, 0.45f})->sortingOrder = -1;
    // Starts hidden; the reference stored next is how the controller reaches it to show it. The
    // armour shield below works the same way.
    ammo->SetActive(false);
    tank->increasedAmmoFX = Ref<GameObject>(ammo);
    Health *health = root->AddComponent<Health>();
    GameObject *shield = Child(root, "ArmorShield", {0, 0.45f, 0});
    ShapeRenderer::Add(shield, ShapeKind::Sphere, {1.9f, 1.5f, 2.1f}, {0.45f, 0.8f, 1.0f, 0.3f});
    shield->SetActive(false);
    health->armorShieldFX = Ref<GameObject>(shield);
    Buffs *buffs = root->AddComponent<Buffs>();
    buffs->prefabFireDamage = EffectTemplates::FireDamage;
    buffs->prefabFreeze = EffectTemplates::Freeze;
    buffs->prefabImpulse = EffectTemplates::Impulse;
    buffs->prefabExplosion = EffectTemplates::TankExplosion;
    root->AddComponent<NavigationAgent>();
    // Layer and tag belong to an object, so the hit collider needs a child of its own while the
    // root keeps the default layer. Its size is fixed: a heavy body is no easier to hit than a
    // light one.
    GameObject *hit = Child(root, "HitBox", Vector3::zero(), CombatLayers::Tank, "Player");
    Box(hit, {1.0f, 0.8f, 1.4f}, {0, 0.4f, 0}, true);
}

void TankBodyTemplate(GameObject *root, int type, int level) {
    // Shots do not meet this layer, so the body's box never stops one; the tank's HitBox does
    // that.
    root->layer = CombatLayers::TankTriggers;
    TankBody *body = root->AddComponent<TankBody>();
    body->tankType = static_cast<TankType>(type);
    body->tankLevel = static_cast<TankLevel>(level);
    Box(root, {1.0f, 0.7f, 1.4f}, {0, 0.35f, 0}, true);
    // The hull first (the tank tints it and the status effects fit to it), then its tracks and one light
    // stripe on its back per level.
    Vector3 hull = HullSize(type);
    // The shape is centred, so half the height is added to lift the underside to 0.1 above the
    // ground. For type 1, 0.45 high, the centre is at 0.325 and the top at 0.55.
    ShapeRenderer::Add(root, ShapeKind::Box, hull, PlayerHull, {0, 0.1f + hull.y * 0.5f, 0});
    // Half the hull's width plus 0.08 puts a 0.18 wide track 0.01 into the hull's side, which
    // leaves no gap at any hull size. At 0.44 high and centred on 0.22, it stands on the ground.
    for (float side : {-1.0f, 1.0f})
        ShapeRenderer::Add(Child(root, "Track", {side * (hull.x * 0.5f + 0.08f), 0.22f, 0}), ShapeKind::Box,
                           {0.18f, 0.44f, hull.z * 1.05f}, TrackColor);
    // The stripes start near the tail and step forward by 0.12, twice their own depth. On a hull
    // 1.2 long, level 3 puts them at -0.48, -0.36 and -0.24.
    for (int i = 0; i < level; ++i)
        ShapeRenderer::Add(Child(root, "Stripe", {0, 0.1f + hull.y + 0.005f, -hull.z * 0.4f + 0.12f * i}),
                           ShapeKind::Box, {hull.x * 0.6f, 0.01f, 0.06f}, {0.95f, 0.95f, 0.85f, 1});
    // Ahead of the body only: a wall beside or behind the tank never blocks a drive away from it.
    GameObject *bumper = Child(root, "Bumper", {0, 0.35f, 0.8f}, CombatLayers::TankTriggers);
    // Centred at 0.8 and 0.2 deep, it covers 0.7 to 0.9 and so begins where the body's box ends.
    Box(bumper, {0.9f, 0.5f, 0.2f}, Vector3::zero(), true);
    body->bumper = Ref<TankBumper>(bumper->AddComponent<TankBumper>());
    // On the hull's top face, so the gun's seat follows the body type: 0.55 high for type 1 and
    // 0.75 for type 3.
    body->towerPosition = Ref<Transform>(Child(root, "TowerPosition", {0, 0.1f + hull.y, 0})->transform());
    // The wreck: a burnt hull that the death blast throws, and a few loose plates on it.
    GameObject *wreck = Child(root, "Destroyed", Vector3::zero());
    ShapeRenderer::Add(wreck, ShapeKind::Box, hull * 0.95f, WreckColor, {0, 0.1f + hull.y * 0.5f, 0});
    // Solid, unlike the living tank's triggers, so the thrown wreck can land on the ground and
    // rest there.
    Box(wreck, hull * 0.95f, {0, 0.1f + hull.y * 0.5f, 0}, false);
    Body(wreck, false, 3.0f);
    for (float x : {-0.25f, 0.3f})
        ShapeRenderer::Add(Child(wreck, "Plate", {x, 0.12f + hull.y, x * 0.8f}), ShapeKind::Box, {0.3f, 0.05f, 0.35f},
                           {0.12f, 0.11f, 0.1f, 1});
    // Showing the wreck does not start its burial: the countdown waits until activated is set.
    wreck->AddComponent<BurialDebris>();
    wreck->SetActive(false);
    body->destroyedBody = Ref<GameObject>(wreck);
}

// The same builder makes all guns: the kind sets the shot and the colour, the row sets the barrel.
void TankTowerTemplate(GameObject *root, int kind, int row) {
    TankTower *tower = root->AddComponent<TankTower>();
    tower->baseType = static_cast<TowerBaseType>(kind);
    tower->upgradeType_1 = static_cast<TowerUpgradeType_1>(row);
    tower->prefabBullet = CombatTemplates::BulletTemplate(kind);
    Body(root, true);
    MeshCollider *mesh = root->AddComponent<MeshCollider>();
    // Eight corners of a box around the housing and the near part of the barrel. It ends at 0.8,
    // so the longer barrels reach out of it.
    for (float x : {-0.3f, 0.3f})
        for (float y : {0.0f, 0.3f})
            for (float z : {-0.3f, 0.8f})
                mesh->points.push_back({x, y, z});
    // With this collider off and the body kinematic, the gun neither falls nor bumps into anything
    // as built.
    mesh->SetEnabled(false);
    root->AddComponent<BurialDebris>();
    tower->upgrade4material = Upgrade4Material();
    tower->generalPremiumMaterial = PremiumMaterial();
    tower->generalPremiumParticle = EffectTemplates::PremiumGun;
    // The housing wears the kind's colour at 55 percent brightness, fully opaque.
    Color look = EffectTemplates::KindColor(kind);
    ShapeRenderer::Add(root, ShapeKind::Box, {0.6f, 0.3f, 0.6f}, {look.r * 0.55f, look.g * 0.55f, look.b * 0.55f, 1},
                       {0, 0.15f, 0});
    // The first tower row shows in the barrel: short and wide, long, longest and thin.
    static const Vector3 barrels[4] = {
        {0.15f, 0.15f, 0.7f}, {0.26f, 0.2f, 0.55f}, {0.14f, 0.14f, 0.9f}, {0.1f, 0.1f, 1.1f}};
    Vector3 barrel = barrels[row >= 0 && row <= 3 ? row : 0];
    // Half the length is added so that each barrel begins at 0.25, just inside the housing's front
    // at 0.3, and grows forward only. Row 3, 1.1 long, is centred at 0.8 and ends at 1.35.
    ShapeRenderer::Add(Child(root, "Barrel", {0, 0.15f, 0.25f + barrel.z * 0.5f}), ShapeKind::Box, barrel,
                       {0.2f, 0.2f, 0.2f, 1});
    // The firing point stays at 0.9 whatever the barrel's length, so the row does not change where
    // a shot starts.
    tower->spawnPositionBullet.emplace_back(Child(root, "SpawnPoint", {0, 0.15f, 0.9f})->transform());
}

// A shot's root: tagged, on the projectile layer, its damage searches on the tanks' hit colliders, its
// sound source and the visuals of its kind.
template <class K> K *Shot(GameObject *root, int kind) {
    root->tag = "Bullets";
    root->layer = CombatLayers::Projectiles;
    root->AddComponent<NetView>();
    root->AddComponent<AudioSource>();
    K *shot = root->AddComponent<K>();
    // A bit mask, not a layer number: layer 8 becomes 256.
    shot->layerMask = CombatLayers::TankMask();
    // The effect names are built from the kind, so the number passed in must belong to the class
    // K, or the shot shows another gun's effects.
    shot->prefabShotEffect = EffectTemplates::KindEffect(kind, "Muzzle");
    shot->prefabExpl = EffectTemplates::KindEffect(kind, "Impact");
    shot->prefabDestroyEffect = EffectTemplates::KindEffect(kind, "End");
    shot->prefabAreaDamageEffect = EffectTemplates::AreaDamage;
    shot->prefabNeighborDamageEffect = EffectTemplates::NeighborLink;
    return shot;
}

void Straight(GameObject *root, bool laser) {
    if (laser)
        Shot<Laser>(root, 3);
    else
        Shot<RealBullet>(root, 2);
    // Kinematic with a trigger: gravity does not pull it, and a contact is reported without a
    // bounce.
    Body(root, true);
    Sphere(root, 0.1f, true);
    Color c = EffectTemplates::KindColor(laser ? 3 : 2);
    ShapeRenderer::Add(root, laser ? ShapeKind::Box : ShapeKind::Sphere,
                       laser ? Vector3(0.07f, 0.07f, 0.6f) : Vector3(0.16f, 0.16f, 0.16f), c);
}

void Thrown(GameObject *root, bool grenade) {
    if (grenade)
        Shot<Grenades>(root, 5);
    else
        Shot<PaperBullet>(root, 1);
    // A thrown shot is dynamic with a solid collider, so it falls in an arc and bounces, the
    // grenade more than the paper ball.
    Body(root, false, 1.0f);
    SphereCollider *s = Sphere(root, grenade ? 0.2f : 0.15f, false);
    s->material.bounciness = grenade ? 0.6f : 0.2f;
    // A diameter, twice the collider's radius, so the look matches what collides.
    float d = grenade ? 0.4f : 0.3f;
    ShapeRenderer::Add(root, ShapeKind::Sphere, {d, d, d}, EffectTemplates::KindColor(grenade ? 5 : 1));
}

void RocketTemplate(GameObject *root) {
    Rocket *rocket = Shot<Rocket>(root, 6);
    Body(root, true);
    GameObject *hull = Child(root, "Hull", Vector3::zero());
    // A capsule stands along its y axis; the quarter turn lays it along the flight direction. Only
    // the child is turned, so the root's forward stays as it is.
    hull->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
    ShapeRenderer::Add(hull, ShapeKind::Capsule, {0.16f, 0.6f, 0.16f}, {0.85f, 0.85f, 0.8f, 1});
    EffectTemplates::Trail(root, 0.5f, 0.15f, {0.9f, 0.9f, 0.9f, 0.6f});
    GameObject *core = Child(root, "Core", Vector3::zero(), CombatLayers::Projectiles, "Bullets");
    // The root has no collider of its own; contacts arrive at this child, which needs the link to
    // the rocket set below.
    Sphere(core, 0.2f, true);
    core->AddComponent<AudioSource>();
    RocketCore *rocketCore = core->AddComponent<RocketCore>();
    rocketCore->rocket = Ref<Rocket>(rocket);
    rocket->core = Ref<RocketCore>(rocketCore);
    GameObject *target = Child(root, "Target", Vector3::zero(), CombatLayers::Projectiles, "Bullets");
    // A body of its own, and a dynamic one, so physics moves the target apart from the kinematic
    // rocket above it.
    Body(target, false, 1.0f);
    Sphere(target, 0.1f, false);
    rocket->target = Ref<GameObject>(target);
}

void ElectricityTemplate(GameObject *root) {
    Electricity *beam = Shot<Electricity>(root, 4);
    Body(root, true);
    // The beam itself, from the firing point to its travelling end.
    LineRenderer *line = root->AddComponent<LineRenderer>();
    line->startColor = line->endColor = EffectTemplates::KindColor(4);
    line->startWidth = 0.1f;
    line->endWidth = 0.05f;
    beam->startPos = Ref<Transform>(Child(root, "StartPos", Vector3::zero())->transform());
    GameObject *end = Child(root, "EndPos", Vector3::zero(), CombatLayers::Projectiles, "Bullets");
    // The beam's only collider sits on its travelling end; the drawn line itself touches nothing.
    Sphere(end, 0.15f, true);
    end->AddComponent<ElectricityCore>()->electricity = Ref<Electricity>(beam);
    ShapeRenderer::Add(end, ShapeKind::Sphere, {0.22f, 0.22f, 0.22f}, EffectTemplates::KindColor(4));
    beam->endPos = Ref<Transform>(end->transform());
}

void PenTemplate(GameObject *root, int id) {
    root->layer = CombatLayers::Pens;
    root->AddComponent<NetView>();
    // Tuned with the flick's fixed pushes: light enough that a bot's flick carries it about three units off
    // its tank before it lands; both pushes near the centre of mass, so it flies upright instead of spinning
    // over at once, and turns slowly enough to tip over on landing, where it lies.
    Rigidbody *rb = Body(root, true, 0.35f);
    // The body is built kinematic and without gravity, so letting the pen fly takes both switches.
    rb->angularDrag = 20.0f;
    BoxCollider *box = Box(root, {0.08f, 0.7f, 0.08f}, {0, 0.35f, 0}, false);
    box->material.friction = 0.5f;
    root->AddComponent<AudioSource>();
    Pencil *pen = root->AddComponent<Pencil>();
    // The same id picks the template's name and the colour, so the three stay in step.
    pen->penID = id;
    pen->mesh = Ref<GameObject>(Child(root, "Mesh", Vector3::zero()));
    // The camera looks straight down on the standing pen, so its look is wider than its body and carries a
    // dark collar round its top end: from the aim view's height it shows as a ringed dot on the turret, not
    // as a dot of a few pixels. The collider keeps the body's slim size the flick is tuned with.
    ShapeRenderer::Add(pen->mesh.get(), ShapeKind::Cylinder, {0.2f, 0.7f, 0.2f}, PenColor(id), {0, 0.35f, 0});
    ShapeRenderer::Add(Child(pen->mesh.get(), "Collar", Vector3::zero()), ShapeKind::Cylinder, {0.3f, 0.1f, 0.3f},
                       {0.15f, 0.15f, 0.2f, 1}, {0, 0.62f, 0});
    pen->trail = Ref<GameObject>(Child(root, "Trail", {0, 0.35f, 0}));
    EffectTemplates::Trail(pen->trail.get(), 0.6f, 0.08f, PenColor(id));
    // Hidden with the pen, so another player's flick shows no more than the pen itself.
    pen->additionalElements.push_back(pen->trail);
    // 0.03 above the middle of the 0.7 high body, while the second point is at the middle. Moving
    // either away from it lengthens the lever and makes the pen spin more.
    pen->forcePos = Ref<Transform>(Child(root, "ForcePos", {0, 0.38f, 0})->transform());
    pen->forcePos2 = Ref<Transform>(Child(root, "ForcePos2", {0, 0.35f, 0})->transform());
}

// For templates whose builders add a NetView. Bodies and guns have none and go to Prefabs
// directly.
void Networked(RelayClient &relay, const std::string &name, Prefabs::Builder builder) {
    Prefabs::Register(name, std::move(builder));
    NetView::RegisterTemplate(relay, name);
}
} // namespace

// Returns an empty string outside 1 to 6, never null, so the result can be assigned to a
// std::string.
const char *CombatTemplates::BulletTemplate(int kind) {
    static const char *const names[7] = {"", "PaperBullet", "RealBullet", "Laser", "Electricity", "Grenades", "Rocket"};
    return kind >= 1 && kind <= 6 ? names[kind] : "";
}

void CombatTemplates::Register(RelayClient &relay) {
    EffectTemplates::Register();
    Networked(relay, "Tank", [](GameObject *root) { Tank(root, false); });
    Networked(relay, "BotTank", [](GameObject *root) { Tank(root, true); });
    // Nine bodies, then 24 guns. The builders run after these loops have ended, so they capture
    // the numbers by value; references would dangle.
    for (int type = 1; type <= 3; ++type)
        for (int level = 1; level <= 3; ++level)
            Prefabs::Register(BodyName(type, level),
                              [type, level](GameObject *root) { TankBodyTemplate(root, type, level); });
    for (int kind = 1; kind <= 6; ++kind)
        for (int row = 0; row <= 3; ++row)
            Prefabs::Register(TowerName(kind, row),
                              [kind, row](GameObject *root) { TankTowerTemplate(root, kind, row); });
    Networked(relay, "PaperBullet", [](GameObject *root) { Thrown(root, false); });
    Networked(relay, "Grenades", [](GameObject *root) { Thrown(root, true); });
    Networked(relay, "RealBullet", [](GameObject *root) { Straight(root, false); });
    Networked(relay, "Laser", [](GameObject *root) { Straight(root, true); });
    Networked(relay, "Rocket", RocketTemplate);
    Networked(relay, "Electricity", ElectricityTemplate);
    for (int id = 0; id < PenCount; ++id)
        Networked(relay, "Pencil_" + std::to_string(id), [id](GameObject *root) { PenTemplate(root, id); });
}

// Clearing first lets a repeated call rebuild the lists instead of doubling them.
void CombatTemplates::FillAssets(AssetManager &assets) {
    assets.tankBodies.clear();
    assets.tankTowers.clear();
    assets.pens.clear();
    for (int type = 1; type <= 3; ++type)
        for (int level = 1; level <= 3; ++level)
            assets.tankBodies.push_back(
                {BodyName(type, level), static_cast<TankType>(type), static_cast<TankLevel>(level)});
    for (int kind = 1; kind <= 6; ++kind)
        for (int row = 0; row <= 3; ++row)
            assets.tankTowers.push_back(
                {TowerName(kind, row), static_cast<TowerBaseType>(kind), static_cast<TowerUpgradeType_1>(row)});
    // Pushed in id order, so a pen's place in the list is its id.
    for (int id = 0; id < PenCount; ++id)
        assets.pens.push_back("Pencil_" + std::to_string(id));
}
