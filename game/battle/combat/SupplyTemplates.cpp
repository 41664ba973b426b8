/*
 * Builds the supply-drop objects out of components and plain shapes, with no asset files involved.
 * Register ties each builder to a prefab name; the airplane and the crates are also announced to
 * the relay through NetView, while the effect and the label are known to Prefabs alone. A crate
 * carries the names of its effect and label rather than the objects, so those two names must be
 * registered before a crate asks for them.
 */
#include "SupplyTemplates.h"

#include "Airplane.h"
#include "CombatLayers.h"
#include "DestroyObjectByTime.h"
#include "DroppedObjUI.h"
#include "DroppedObject.h"
#include "NetView.h"
#include "audio/AudioSource.h"
#include "engine/Engine.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "relay/RelayClient.h"
#include "render/ShapeRenderer.h"
#include "ui/Animator.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {

// Kinds without a case of their own take the yellow of the default branch.
Color CrateColor(DroppedObjectType type) {
    switch (type) {
    case DroppedObjectType::Bomb:
        return {0.15f, 0.15f, 0.15f, 1};
    case DroppedObjectType::Heal:
        return {0.2f, 0.8f, 0.3f, 1};
    case DroppedObjectType::IncreaseAmmo:
        return {0.95f, 0.6f, 0.1f, 1};
    case DroppedObjectType::ProtectBubble:
        return {0.3f, 0.6f, 1.0f, 1};
    default:
        return {1.0f, 0.85f, 0.1f, 1};
    }
}

void AirplaneTemplate(GameObject *root) {
    root->AddComponent<NetView>();
    root->AddComponent<Airplane>();
    // A capsule stands along local y; the fuselage lies along the heading.
    GameObject *body = GameObject::Create("Fuselage", root->transform());
    body->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
    ShapeRenderer::Add(body, ShapeKind::Capsule, {0.6f, 3.0f, 0.6f}, {0.85f, 0.85f, 0.9f, 1});
    GameObject *wings = GameObject::Create("Wings", root->transform());
    ShapeRenderer::Add(wings, ShapeKind::Box, {4.0f, 0.1f, 0.8f}, {0.7f, 0.7f, 0.75f, 1});
    GameObject *tail = GameObject::Create("Tail", root->transform());
    // The heading is local z, so a negative z puts the tail at the rear, and the 0.3 lifts it
    // above the fuselage line.
    tail->transform()->SetLocalPosition({0, 0.3f, -1.3f});
    ShapeRenderer::Add(tail, ShapeKind::Box, {1.4f, 0.6f, 0.3f}, {0.7f, 0.7f, 0.75f, 1});
}

// Drives the canopy by scale alone: Closed holds it at zero, Open grows it from zero to full size
// in half a second, and Close plays the same change backwards. The triggers bear the names of the
// states they lead to, so renaming a state means changing its transition too.
Animator *ParachuteAnimator(GameObject *parachute) {
    Animator *animator = parachute->AddComponent<Animator>();
    AnimationClip closed("Closed", 0.1f);
    closed.Scale("", {{0, Vector3::zero()}, {0.1f, Vector3::zero()}});
    AnimationClip open("Open", 0.5f);
    open.Scale("", {{0, Vector3::zero()}, {0.5f, Vector3::one()}});
    AnimationClip close("Close", 0.5f);
    close.Scale("", {{0, Vector3::one()}, {0.5f, Vector3::zero()}});
    animator->AddState(closed);
    animator->AddState(open);
    animator->AddState(close);
    animator->AddTransition({"", "Open", AnimatorCondition::Trigger, "Open", 0});
    animator->AddTransition({"", "Close", AnimatorCondition::Trigger, "Close", 0});
    return animator;
}

void BuildCrate(GameObject *root, DroppedObjectType type) {
    root->layer = CombatLayers::Crates;
    root->AddComponent<NetView>();
    Rigidbody *rb = root->AddComponent<Rigidbody>();
    // Kinematic and without gravity, the crate is not pulled down by physics; its position has to
    // be set by code.
    rb->isKinematic = true;
    rb->useGravity = false;
    BoxCollider *box = root->AddComponent<BoxCollider>();
    box->size = {0.7f, 0.7f, 0.7f};
    // As a trigger the box reports overlaps without pushing tanks aside. At 0.7 it reaches 0.05
    // beyond the drawn 0.6 cube on each side.
    box->isTrigger = true;
    root->AddComponent<AudioSource>();
    ShapeRenderer::Add(root, ShapeKind::Box, {0.6f, 0.6f, 0.6f}, CrateColor(type));
    DroppedObject *crate = root->AddComponent<DroppedObject>();
    crate->type = type;
    crate->prefabActionEffect = SupplyTemplates::Effect;
    crate->droppedObjectUIPrefab = SupplyTemplates::Label;

    GameObject *parachute = GameObject::Create("parachute", root->transform());
    parachute->transform()->SetLocalPosition({0, 1.0f, 0});
    ShapeRenderer::Add(parachute, ShapeKind::Sphere, {1.6f, 0.5f, 1.6f}, {0.95f, 0.95f, 0.95f, 1});
    ParachuteAnimator(parachute);
    // The crate component keeps a reference to this child, so the canopy has to exist before the
    // assignment.
    crate->parachute = Ref<GameObject>(parachute);

    // Flat on the ground under a landed crate; a bomb sizes it to its blast.
    GameObject *zone = GameObject::Create("DamageZone", root->transform());
    // With the crate's origin RestHeight above the ground, this offset leaves the mark 0.02 above
    // it, enough to keep the two surfaces from coinciding.
    zone->transform()->SetLocalPosition({0, -DroppedObject::RestHeight + 0.02f, 0});
    ShapeRenderer *mark =
        ShapeRenderer::Add(zone, ShapeKind::Box, {1, 0.01f, 1},
                           type == DroppedObjectType::Bomb ? Color{0.9f, 0.1f, 0.1f, 0.4f} : Color{1, 1, 1, 0.3f});
    mark->sortingOrder = -1;
}

void EffectTemplate(GameObject *root) {
    root->AddComponent<AudioSource>();
    ShapeRenderer::Add(root, ShapeKind::Sphere, {1.2f, 1.2f, 1.2f}, {1.0f, 0.9f, 0.4f, 0.6f});
    // The template sets no other end to the effect, so this time also has to leave room for any
    // sound played on its audio source.
    root->AddComponent<DestroyObjectByTime>()->time = 2.0f;
}

// The crate's label: the screen draws a text only on a rectangle of its own, and a bold line about as big
// as the tanks' name plates reads over the field from the overview; it takes no touch, so a flick may start
// on it.
void LabelTemplate(GameObject *root) {
    root->AddComponent<RectTransform>()->SetSizeDelta({320, 60});
    Text *text = root->AddComponent<Text>();
    text->fontSize = 32;
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {1, 0.95f, 0.6f, 1};
    text->raycastTarget = false;
    DroppedObjUI *label = root->AddComponent<DroppedObjUI>();
    label->JustText = Ref<Text>(text);
}
} // namespace

// Slot 0 is a filler that lets the kind's number serve as the index, so 2 gives
// "DroppedObject_Heal". Numbers outside 1 to 5 get the fallback instead of reading past the array.
// The strings are static, so callers may keep the pointer.
const char *SupplyTemplates::CrateTemplate(int type) {
    static const char *const names[6] = {"",
                                         "DroppedObject_Bomb",
                                         "DroppedObject_Heal",
                                         "DroppedObject_IncreaseAmmo",
                                         "DroppedObject_ProtectBubble",
                                         "DroppedObject_Golds"};
    return type >= 1 && type <= 5 ? names[type] : "";
}

void SupplyTemplates::Register(RelayClient &relay) {
    Prefabs::Register(Airplane, AirplaneTemplate);
    NetView::RegisterTemplate(relay, Airplane);
    for (int type = 1; type <= 5; ++type) {
        // The lambda copies type, so each builder keeps its own kind after the loop has moved on.
        // The cast relies on the enum's numbers matching the order of the names in CrateTemplate.
        Prefabs::Register(CrateTemplate(type),
                          [type](GameObject *root) { BuildCrate(root, static_cast<DroppedObjectType>(type)); });
        NetView::RegisterTemplate(relay, CrateTemplate(type));
    }
    Prefabs::Register(Effect, EffectTemplate);
    Prefabs::Register(Label, LabelTemplate);
}
