#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "game/armoury/InvartoryOrifolWindow.h"
#include "game/foundation/LoadoutTypes.h"
#include "ui/Sprite.h"

// The registry of the object templates that battles and menus pick by number or by kind, and the
// current loadout that the next battle uses.
class AssetManager : public Component {
public:
    // A tower template and the kind and first tower-upgrade branch of its tower.
    struct TowerTemplate {
        std::string prefab;
        TowerBaseType baseType = TowerBaseType::None;
        TowerUpgradeType_1 upgradeType_1 = TowerUpgradeType_1::None;
    };
    // A tank-body template and the type and level of its body.
    struct BodyTemplate {
        std::string prefab;
        TankType tankType = TankType::None;
        TankLevel tankLevel = TankLevel::None;
    };

    static inline AssetManager *instance = nullptr;

    std::vector<TowerTemplate> tankTowers;
    std::vector<BodyTemplate> tankBodies; // by tank id
    std::vector<std::string> pens;        // template names by pen id
    std::vector<std::string> maps_1x1;
    std::vector<std::string> maps_dm;
    std::vector<std::string> maps_team;
    std::vector<SpritePtr> regionSprites; // 0 "RU", 1 "EN", 2 "CN", 3 "DE"

    std::string currentWeaponID;
    TowerBaseType currentBaseTowerType = TowerBaseType::None;
    TowerUpgradeType_1 currentUpgradeTowerType_1 = TowerUpgradeType_1::None;
    TowerUpgradeType_2 currentUpgradeTowerType_2 = TowerUpgradeType_2::None;
    BulletUpgradeType_1 currentBulletUpgradeType_1 = BulletUpgradeType_1::None;
    BulletUpgradeType_2 currentBulletUpgradeType_2 = BulletUpgradeType_2::None;
    int currentPremiumDamage = 0;
    int currentPremiumRateOfFire = 0;
    int currentPremiumRange = 0;
    TankType currentTankType = TankType::None;
    TankLevel currentTankLevel = TankLevel::None;
    std::string currentPen; // a pen template name; empty until one is chosen
    // Copied from the main menu's switcher as soon as the menu scene is built, before any of its
    // components starts; empty before.
    std::vector<SpritePtr> avatarSprites;
    InvartoryOrifolWindow InvartoryOrifolWindowClass;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The first matching template; nullptr when none matches.
    const TowerTemplate *GetTower(TowerBaseType type, TowerUpgradeType_1 upgradeType) const;
    const BodyTemplate *GetTankBody(TankType type, TankLevel level) const;
    // Indexes come from player data and peers: out of range logs an error and does nothing.
    void SetTankTypeAndLevelByIndex(int index);
    const BodyTemplate *GetTankBodyByIndex(int index) const;
    // "" when out of range.
    std::string GetPen(int index) const;

    // nullptr, logged, when out of range (before the menu has opened every avatar index is).
    SpritePtr GetAvatar(int index) const;
    SpritePtr GetRegionSprite(int index) const;

    static TowerBaseType GetTowerIdByName(const std::string &itemNameID);
    static std::string GetTowerNameByID(int itemID);

private:
    // The menu's avatar pictures, once, when scene is the menu and it holds them.
    void TakeMenuAvatars(const std::string &scene);
    int sceneListener = 0;
};
