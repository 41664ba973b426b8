/*
 * Keeps one registry alive across scenes and answers lookups in its template and picture lists.
 * Lookups by index share one range check that logs a bad index, while lookups by kind scan the
 * list and return nullptr without a log. The avatar pictures are not its own: they are copied from
 * the menu scene, either when that scene loads or from Update if the registry came later.
 */
#include "game/foundation/AssetManager.h"

#include "engine/Engine.h"
#include "game/foundation/ModulesDelegate.h"

namespace {
// The order fixes the tower ids: an entry's index plus one is its TowerBaseType value, so entries
// cannot be reordered on their own.
const char *const CatalogIds[6] = {"PaperGun", "BulletGun", "LaserGun", "ElectricityGun", "GrenadesGun", "RocketsGun"};

template <class T> bool InRange(const std::vector<T> &list, int index, const char *what) {
    if (index >= 0 && index < static_cast<int>(list.size()))
        return true;
    Log::Error(std::string("AssetManager: ") + what + " index " + std::to_string(index) + " is out of range (" +
               std::to_string(list.size()) + " entries)");
    return false;
}
} // namespace

void AssetManager::Awake() {
    // TakeMenuAvatars reads an empty list as not yet filled, so anything left in it would keep the
    // menu's pictures out.
    avatarSprites.clear();
    // An instance that fails the claim registers no listener; its sceneListener stays 0, which
    // OnDestroy checks before removing.
    if (!ClaimPersistentInstance(instance, this))
        return;
    // The menu's components look avatars up as they start, in the frame after the load; taking the pictures
    // when the load ends comes before all of them.
    sceneListener = SceneManager::AddSceneLoadedListener([self = Ref<AssetManager>(this)](const std::string &scene) {
        if (self)
            self->TakeMenuAvatars(scene);
    });
}

void AssetManager::Update() {
    // A registry made while the menu is already open.
    TakeMenuAvatars(SceneManager::ActiveSceneName());
}

void AssetManager::TakeMenuAvatars(const std::string &scene) {
    // Once the list is filled, the call that Update makes each frame ends here, without searching
    // the scene.
    if (!avatarSprites.empty() || scene != "interface menu")
        return;
    // The menu's screen switcher is the scene's one avatar holder.
    if (auto *menu = FindObjectOfType<ModulesDelegate>())
        avatarSprites = menu->avatarSprites;
}

SpritePtr AssetManager::GetAvatar(int index) const {
    return InRange(avatarSprites, index, "avatar") ? avatarSprites[index] : nullptr;
}

SpritePtr AssetManager::GetRegionSprite(int index) const {
    return InRange(regionSprites, index, "region") ? regionSprites[index] : nullptr;
}

void AssetManager::OnDestroy() {
    if (sceneListener)
        SceneManager::RemoveSceneLoadedListener(sceneListener);
    ReleaseInstance(instance, this);
}

// The result points into tankTowers, so it must not be kept across a change to that vector.
const AssetManager::TowerTemplate *AssetManager::GetTower(TowerBaseType type, TowerUpgradeType_1 upgradeType) const {
    for (const TowerTemplate &tower : tankTowers)
        if (tower.baseType == type && tower.upgradeType_1 == upgradeType)
            return &tower;
    return nullptr;
}

const AssetManager::BodyTemplate *AssetManager::GetTankBody(TankType type, TankLevel level) const {
    for (const BodyTemplate &body : tankBodies)
        if (body.tankType == type && body.tankLevel == level)
            return &body;
    return nullptr;
}

// Type and level come from the same template, so the pair matches an existing body. A bad index
// leaves the earlier choice in place.
void AssetManager::SetTankTypeAndLevelByIndex(int index) {
    if (const BodyTemplate *body = GetTankBodyByIndex(index)) {
        currentTankType = body->tankType;
        currentTankLevel = body->tankLevel;
    }
}

const AssetManager::BodyTemplate *AssetManager::GetTankBodyByIndex(int index) const {
    return InRange(tankBodies, index, "tank") ? &tankBodies[index] : nullptr;
}

std::string AssetManager::GetPen(int index) const {
    return InRange(pens, index, "pen") ? pens[index] : std::string();
}

// The reverse of GetTowerNameByID: "LaserGun" is at index 2 and gives id 3, and id 3 gives
// "LaserGun" again. The match is exact and case-sensitive.
TowerBaseType AssetManager::GetTowerIdByName(const std::string &itemNameID) {
    for (int kind = 0; kind < 6; ++kind)
        if (itemNameID == CatalogIds[kind])
            return static_cast<TowerBaseType>(kind + 1);
    return TowerBaseType::None;
}

std::string AssetManager::GetTowerNameByID(int itemID) {
    return itemID >= 1 && itemID <= 6 ? CatalogIds[itemID - 1] : "none";
}
