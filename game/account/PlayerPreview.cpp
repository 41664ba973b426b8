/*
 * Loads the loadout in two requests and rebuilds the preview from it. LoadPlayerData reads the
 * equipped gun, its answer starts LoadTankTypeAndPen for the tank and pen, and that answer ends in
 * SuccesfullLoaded, which draws everything. The values travel through AssetManager rather than as
 * arguments, so UpdatePreview and BuildGun show whatever was stored there last. For pen, tank and
 * gun, ReadLook copies the shapes out of a hidden instance of the template and ShowLook recreates
 * them under the preview part.
 */
#include "game/account/PlayerPreview.h"

#include <climits>
#include <optional>
#include <vector>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/account/ProfileText.h"
#include "game/battle/combat/TankTower.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/menus/social/MainProfilMenu.h"
#include "render/MeshEffect.h"
#include "render/ShapeRenderer.h"
#include "ui/Image.h"

namespace {
// An integer value of a map of texts; logged and nothing when missing or unreadable, or outside [low, high].
template <class Map, class Value>
std::optional<int> Number(const Map &map, const char *key, Value text, int low, int high) {
    auto found = map.find(key);
    if (found == map.end()) {
        Log::Error(std::string("Preview: '") + key + "' is missing");
        return std::nullopt;
    }
    std::optional<int> value = ProfileText::Int(text(found->second));
    // Both bounds are inclusive: with 0 to 3, "3" passes while "4" is logged and dropped, which
    // keeps the later casts to the upgrade enums inside that range.
    if (!value || *value < low || *value > high) {
        Log::Error(std::string("Preview: '") + key + "' holds '" + text(found->second) + "'");
        return std::nullopt;
    }
    return value;
}

void Dim(const Ref<Image> &icon, float alpha) {
    if (icon)
        icon->SetAlpha(alpha);
}

// What a template shows, read from a copy that never wakes.
struct ShapeCopy {
    ShapeKind kind;
    Vector3 size, center;
    Color color;
    std::vector<Vector3> points;
    float lineWidth;
    int sortingOrder;
    // World pose and scale inside the hidden instance; ShowLook sets them as local values under
    // the preview part.
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Holds copies instead of pointers to the renderers, because ReadLook destroys the instance before
// its caller uses the result.
struct TemplateLook {
    std::vector<ShapeCopy> shapes;
    MaterialPtr upgrade4material, generalPremiumMaterial;
    std::string generalPremiumParticle;
};

// Walks parents before children, so the first visible shape lands at the front of the list and
// later becomes "Look 0". A hidden object drops its whole subtree. The test is on the object's own
// flag, since the inactive holder above the copy makes everything inactive in the hierarchy.
void Collect(const GameObject *go, std::vector<ShapeCopy> &out) {
    // The parts the template shows: hidden ones (a wreck, a bonus look) are not its mesh.
    if (!go->activeSelf())
        return;
    const Transform *t = go->transform();
    // The accumulated scale is stored, so the shape can stand without its parents: a child at 0.5
    // under a parent at 2 is kept with scale 1.
    for (const ShapeRenderer *shape : go->GetComponents<ShapeRenderer>())
        if (shape->visible)
            out.push_back({shape->kind, shape->size, shape->center, shape->color, shape->points, shape->lineWidth,
                           shape->sortingOrder, t->position(), t->rotation(), t->lossyScale()});
    for (const Transform *child : t->Children())
        Collect(child->gameObject(), out);
}

// Gives nothing for an empty or unknown name, and also when no instance could be made.
std::optional<TemplateLook> ReadLook(const std::string &name) {
    if (name.empty() || !Prefabs::Has(name))
        return std::nullopt;
    // Built under an inactive holder at the origin: nothing of it wakes, is drawn or simulated, and its
    // parts' world poses are their poses in the template.
    GameObject *holder = GameObject::Create("preview template");
    holder->SetActive(false);
    GameObject *copy = Prefabs::Instantiate(name, Vector3::zero(), Quaternion::identity(), holder->transform());
    std::optional<TemplateLook> look;
    if (copy) {
        look.emplace();
        Collect(copy, look->shapes);
        // Without a TankTower on the template's root these stay empty, which BuildGun takes as
        // having no special look.
        if (const TankTower *tower = copy->GetComponent<TankTower>()) {
            look->upgrade4material = tower->upgrade4material;
            look->generalPremiumMaterial = tower->generalPremiumMaterial;
            look->generalPremiumParticle = tower->generalPremiumParticle;
        }
    }
    Object::Destroy(holder);
    return look;
}
} // namespace

// Relies on the numbering in ShowLook: the mesh is the child named exactly "Look 0". The result is
// null when the part is null or has no such child, so callers check it.
ShapeRenderer *PlayerPreview::MeshOf(const GameObject *part) {
    if (!part)
        return nullptr;
    Transform *look = part->transform()->Find("Look 0");
    return look ? look->gameObject()->GetComponent<ShapeRenderer>() : nullptr;
}

namespace {
// Removes only the children whose names start with "Look "; whatever else hangs under the part
// stays.
void ShowLook(GameObject *part, const TemplateLook &look) {
    for (Transform *child : part->transform()->Children())
        if (child->gameObject()->name.rfind("Look ", 0) == 0) {
            // It goes at the end of the frame; its name must not be taken for the new look's before then.
            child->gameObject()->name = "Old look";
            Object::Destroy(child->gameObject());
        }
    int i = 0;
    for (const ShapeCopy &c : look.shapes) {
        // Numbering restarts at 0 on each call, so three shapes become "Look 0" to "Look 2", all
        // directly under the part whatever their depth in the template.
        GameObject *go = GameObject::Create("Look " + std::to_string(i++), part->transform());
        go->transform()->SetLocalPosition(c.position);
        go->transform()->SetLocalRotation(c.rotation);
        go->transform()->SetLocalScale(c.scale);
        ShapeRenderer *shape = go->AddComponent<ShapeRenderer>();
        shape->kind = c.kind;
        shape->size = c.size;
        shape->center = c.center;
        shape->color = c.color;
        shape->points = c.points;
        shape->lineWidth = c.lineWidth;
        shape->sortingOrder = c.sortingOrder;
    }
}
} // namespace

// The template is read before the part is touched, so an unknown name leaves the part with the
// look it had.
bool PlayerPreview::TakeLook(GameObject *part, const std::string &templateName) {
    if (!part)
        return false;
    std::optional<TemplateLook> look = ReadLook(templateName);
    if (!look) {
        Log::Warning("Preview: no template \"" + templateName + "\" to show");
        return false;
    }
    ShowLook(part, *look);
    return true;
}

void PlayerPreview::Start() {
    LoadPlayerData();
}

void PlayerPreview::LoadPlayerData() {
    // The old effect goes as soon as a reload begins, not when the answers arrive.
    if (premEffect) {
        Object::Destroy(premEffect.get());
        premEffect.reset();
    }
    if (!AssetManager::instance) {
        Log::Warning("Preview: no asset registry; nothing to show");
        return;
    }
    // The dimmed icon and the spinner mark a running load; SuccesfullLoaded is what sets both
    // back.
    Dim(tankIcon, 0.2f);
    if (loaddingSpinner)
        loaddingSpinner->SetActive(true);
    StableConnectionSecure::Arm();
    Ref<PlayerPreview> self(this);
    Backend::Client().GetUserInventory(
        [self](const InventoryResult &inventory) {
            AssetManager *assets = AssetManager::instance;
            if (!assets) {
                Log::Error("Preview: no asset registry");
                return;
            }
            // Cleared before the search: when no item is equipped the type stays None, and
            // BuildGun then hides the gun.
            assets->currentBaseTowerType = TowerBaseType::None;
            InvartoryOrifolWindow &profile = assets->InvartoryOrifolWindowClass;
            profile.gunValue = 0;
            for (const ItemInstance &item : inventory.items) {
                // The key is spelled "equiped" in the item data and must match it. The first item
                // marked "true" wins; the loop ends after it.
                auto equipped = item.customData.find("equiped");
                if (equipped == item.customData.end() || equipped->second != "true")
                    continue;
                auto text = [](const std::string &value) { return value; };
                const std::map<std::string, std::string> &data = item.customData;
                // All seven are read before the check, so each unusable value gets its own log
                // line, and none of the gun's values is stored unless all of them can be.
                std::optional<int> tower1 = Number(data, "towerUpgrade1", text, 0, 3),
                                   tower2 = Number(data, "towerUpgrade2", text, 0, 3),
                                   bullet1 = Number(data, "bulletUpgrade1", text, 0, 3),
                                   bullet2 = Number(data, "bulletUpgrade2", text, 0, 3),
                                   damage = Number(data, "premiumDamage", text, INT_MIN, INT_MAX),
                                   rate = Number(data, "premiumRateOfFire", text, INT_MIN, INT_MAX),
                                   range = Number(data, "premiumRange", text, INT_MIN, INT_MAX);
                if (!tower1 || !tower2 || !bullet1 || !bullet2 || !damage || !rate || !range)
                    return;
                assets->currentBaseTowerType = AssetManager::GetTowerIdByName(item.itemId);
                assets->currentUpgradeTowerType_1 = static_cast<TowerUpgradeType_1>(*tower1);
                assets->currentUpgradeTowerType_2 = static_cast<TowerUpgradeType_2>(*tower2);
                assets->currentBulletUpgradeType_1 = static_cast<BulletUpgradeType_1>(*bullet1);
                assets->currentBulletUpgradeType_2 = static_cast<BulletUpgradeType_2>(*bullet2);
                assets->currentPremiumDamage = *damage;
                assets->currentPremiumRateOfFire = *rate;
                assets->currentPremiumRange = *range;
                profile.gunValue = static_cast<int>(assets->currentBaseTowerType);
                profile.upGun = {*tower1, *tower2, *bullet1, *bullet2};
                profile.premGun = {*damage, *rate, *range};
                break;
            }
            // Disarmed before the second request, which arms again; in the opposite order that
            // request would run without it.
            StableConnectionSecure::Disarm();
            self->LoadTankTypeAndPen();
        },
        [self](const BackendError &e) { self->FailFetchData(e); }, Guard());
}

void PlayerPreview::LoadTankTypeAndPen() {
    StableConnectionSecure::Arm();
    Ref<PlayerPreview> self(this);
    Backend::Client().GetUserData(
        {"currentTank", "currentPen"},
        [self](const UserDataMap &data) {
            auto text = [](const UserDataValue &value) { return value.value; };
            // No narrower range is imposed here than that of int; the indices are handed on to the
            // registry's lookups as they are.
            std::optional<int> tankIndex = Number(data, "currentTank", text, INT_MIN, INT_MAX),
                               penIndex = Number(data, "currentPen", text, INT_MIN, INT_MAX);
            if (!tankIndex || !penIndex || !AssetManager::instance)
                return;
            AssetManager::instance->SetTankTypeAndLevelByIndex(*tankIndex);
            AssetManager::instance->currentPen = AssetManager::instance->GetPen(*penIndex);
            AssetManager::instance->InvartoryOrifolWindowClass.TankValue = *tankIndex;
            AssetManager::instance->InvartoryOrifolWindowClass.penValue = *penIndex;
            self->penNum = *penIndex;
            StableConnectionSecure::Disarm();
            // The profile window is optional. The registry already holds the new values at this
            // point, whether or not its icons can be refreshed now.
            if (MainProfilMenu *profile = MainProfilMenu::instance) {
                InvartoryOrifolWindow::ProfileIcons icons = InvartoryOrifolWindow::IconsOf(profile->iconProfill);
                AssetManager::instance->InvartoryOrifolWindowClass.UpdateProfill(icons, profile->tankSprite,
                                                                                 profile->penSprite);
            }
            self->SuccesfullLoaded();
        },
        [self](const BackendError &e) { self->FailFetchData(e); }, Guard());
}

void PlayerPreview::SuccesfullLoaded() {
    UpdatePreview();
    Dim(tankIcon, 1.0f);
    if (loaddingSpinner)
        loaddingSpinner->SetActive(false);
}

void PlayerPreview::UpdatePreview() {
    const AssetManager *assets = AssetManager::instance;
    if (!assets)
        return;
    TakeLook(pen.get(), assets->currentPen);
    // penNum is the raw index from "currentPen", and index 4 alone switches the effect on.
    if (penEffect)
        penEffect->SetActive(penNum == 4);
    if (tank) {
        const AssetManager::BodyTemplate *body = assets->GetTankBody(assets->currentTankType, assets->currentTankLevel);
        if (body)
            TakeLook(tank.get(), body->prefab);
        else
            Log::Warning("Preview: no tank body of the current type and level");
        // Only the height depends on the tank type; x and z are kept. The height is assigned, not
        // added, so repeated updates do not make the tank drift, and None leaves it alone.
        Vector3 position = tank->transform()->localPosition();
        switch (assets->currentTankType) {
        case TankType::Light:
            position.y = -0.85f;
            break;
        case TankType::Medium:
            position.y = -0.93f;
            break;
        case TankType::Heavy:
            position.y = -1.03f;
            break;
        case TankType::None:
            break;
        }
        tank->transform()->SetLocalPosition(position);
    }
    BuildGun();
}

// Shapes the gun from the tower template of the stored type and first tower upgrade, then gives it
// either the premium look or the upgrade look, never both. Without a usable template it stops
// early and the gun keeps its former shapes.
void PlayerPreview::BuildGun() {
    const AssetManager *assets = AssetManager::instance;
    if (!gun || !assets)
        return;
    if (assets->currentBaseTowerType == TowerBaseType::None) {
        gun->SetActive(false);
        return;
    }
    gun->SetActive(true);
    // The premium branch multiplies the current scale, so it has to start from one; otherwise a
    // second build would give 1.4 * 1.4 = 1.96.
    gun->transform()->SetLocalScale(Vector3::one());
    const AssetManager::TowerTemplate *tower =
        assets->GetTower(assets->currentBaseTowerType, assets->currentUpgradeTowerType_1);
    std::optional<TemplateLook> look = tower ? ReadLook(tower->prefab) : std::nullopt;
    if (!look) {
        Log::Warning("Preview: no gun template for the equipped gun");
        return;
    }
    ShowLook(gun.get(), *look);
    ShapeRenderer *mesh = MeshOf(gun.get());
    // One effect at a time, also when two loads overlap.
    if (premEffect) {
        Object::Destroy(premEffect.get());
        premEffect.reset();
    }
    // One non-zero bonus is enough, and a negative one counts too.
    bool premium =
        assets->currentPremiumDamage != 0 || assets->currentPremiumRange != 0 || assets->currentPremiumRateOfFire != 0;
    // A premium gun whose template has no premium material falls through to the upgrade test
    // below.
    if (premium && look->generalPremiumMaterial) {
        // Only the first shape is recoloured. ShowLook has just recreated it in the template's
        // colour, so no tint from an earlier build remains.
        if (mesh)
            mesh->color = look->generalPremiumMaterial->color;
        if (!look->generalPremiumParticle.empty() && Prefabs::Has(look->generalPremiumParticle)) {
            // The effect is a child of the preview, not of the gun, so replacing the gun's shapes
            // does not remove it; premEffect is what keeps track of it.
            premEffect = Ref<GameObject>(Prefabs::Instantiate(look->generalPremiumParticle, transform()->position(),
                                                              Quaternion::identity(), transform()));
            if (MeshEffect *fit = premEffect->GetComponent<MeshEffect>())
                fit->FitTo(mesh);
        }
        gun->transform()->SetLocalScale(gun->transform()->localScale() * PremiumScale);
    } else if (assets->currentBulletUpgradeType_2 != BulletUpgradeType_2::None && look->upgrade4material) {
        if (mesh)
            mesh->color = look->upgrade4material->color;
    }
}

void PlayerPreview::FailFetchData(const BackendError &error) {
    Log::Info("Loading the preview's player data failed: " + error.message);
}
