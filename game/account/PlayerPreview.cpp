#include "game/account/PlayerPreview.h"

#include <climits>
#include <optional>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/account/ProfileText.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/menus/social/MainProfilMenu.h"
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
} // namespace

void PlayerPreview::Start() {
    LoadPlayerData();
}

void PlayerPreview::LoadPlayerData() {
    if (!AssetManager::instance) {
        Log::Warning("Preview: no asset registry; nothing to show");
        return;
    }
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
            assets->currentBaseTowerType = TowerBaseType::None;
            InvartoryOrifolWindow &profile = assets->InvartoryOrifolWindowClass;
            profile.gunValue = 0;
            for (const ItemInstance &item : inventory.items) {
                auto equipped = item.customData.find("equiped");
                if (equipped == item.customData.end() || equipped->second != "true")
                    continue;
                auto text = [](const std::string &value) { return value; };
                const std::map<std::string, std::string> &data = item.customData;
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
    if (penEffect)
        penEffect->SetActive(penNum == 4);
    if (tank) {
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
    if (gun) {
        gun->SetActive(assets->currentBaseTowerType != TowerBaseType::None);
        gun->transform()->SetLocalScale(Vector3::one());
    }
}

void PlayerPreview::FailFetchData(const BackendError &error) {
    Log::Info("Loading the preview's player data failed: " + error.message);
}
