#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Singleton.h"
#include "game/foundation/TitleDataParser.h"

// The game's configuration: built-in balance for the offline tutorial and the title-wide values of
// the backend's title data (balance, levels, prices, timers, shop packs, crates). Lists are read by
// position, in the order in which the title data lists their members.
class GameCloudPreference : public Component {
public:
    using List = std::vector<int>;

    static inline GameCloudPreference *instance = nullptr;

    float clientVersion = 0.0f;
    float serverVersion = 0.0f;

    List levelProgressions, pencilLevels, tankLevels;
    List pencilPaperPrices, pencilGluePrices, pencilGoldPrices;
    List tankPaperPrices, tankGluePrices, tankGoldPrices;
    List pencilsAccuracy;
    float smallTank_1_Speed = 0.0f;
    float smallTank_2_Speed = 0.0f;
    float smallTank_3_Speed = 0.0f;
    float mediumTank_1_Speed = 0.0f;
    float mediumTank_2_Speed = 0.0f;
    float mediumTank_3_Speed = 0.0f;
    float heavyTank_1_Speed = 0.0f;
    float heavyTank_2_Speed = 0.0f;
    float heavyTank_3_Speed = 0.0f;
    float smallTank_1_Health = 0.0f;
    float smallTank_2_Health = 0.0f;
    float smallTank_3_Health = 0.0f;
    float mediumTank_1_Health = 0.0f;
    float mediumTank_2_Health = 0.0f;
    float mediumTank_3_Health = 0.0f;
    float heavyTank_1_Health = 0.0f;
    float heavyTank_2_Health = 0.0f;
    float heavyTank_3_Health = 0.0f;
    float damagePaper = 0.0f;
    float rateOfFirePaper = 0.0f;
    float bulletsAmountPaper = 0.0f;
    float accuracyPaper = 0.0f;
    float radiusPaper = 0.0f;
    float rangePaper = 0.0f;
    float damageBullet = 0.0f;
    float rateOfFireBullet = 0.0f;
    float bulletsAmountBullet = 0.0f;
    float accuracyBullet = 0.0f;
    float radiusBullet = 0.0f;
    float rangeBullet = 0.0f;
    float damageLaser = 0.0f;
    float rateOfFireLaser = 0.0f;
    float bulletsAmountLaser = 0.0f;
    float accuracyLaser = 0.0f;
    float radiusLaser = 0.0f;
    float rangeLaser = 0.0f;
    float damageElectricity = 0.0f;
    float rateOfFireElectricity = 0.0f;
    float bulletsAmountElectricity = 0.0f;
    float accuracyElectricity = 0.0f;
    float radiusElectricity = 0.0f;
    float rangeElectricity = 0.0f;
    float damageGrenades = 0.0f;
    float rateOfFireGrenades = 0.0f;
    float bulletsAmountGrenades = 0.0f;
    float accuracyGrenades = 0.0f;
    float radiusGrenades = 0.0f;
    float rangeGrenades = 0.0f;
    float damageRockets = 0.0f;
    float rateOfFireRockets = 0.0f;
    float bulletsAmountRockets = 0.0f;
    float accuracyRockets = 0.0f;
    float radiusRockets = 0.0f;
    float rangeRockets = 0.0f;
    float damageFirstShotgun = 0.0f;
    float damageFirstRifle = 0.0f;
    float damageFirstSniper = 0.0f;
    float rangeFirstShotgun = 0.0f;
    float rangeFirstRifle = 0.0f;
    float rangeFirstSniper = 0.0f;
    float rateOfFireFirstShotgun = 0.0f;
    float rateOfFireFirstRifle = 0.0f;
    float rateOfFireFirstSniper = 0.0f;
    float bulletsAmountFirstShotgun = 0.0f;
    float bulletsAmountFirstRifle = 0.0f;
    float damageSecondGun = 0.0f;
    float rangeSecondGun = 0.0f;
    float rateOfFireSecondGun = 0.0f;
    float fireDamage = 0.0f;
    float targetFreezeMulti = 0.0f;
    float impulsePower = 0.0f;
    float autoAimPower = 0.0f;
    float maxNeighbors = 0.0f;
    float damageRadiusMulti = 0.0f;

    int goldDayGift = 0;
    int timeRewardByWatchVideo = 0;
    int premiumGunDurability = 0;

    List premiumDamage, premiumRange, premiumRateOfFire;

    List basaGunTimeViaGolds;
    List upgradeTimerViaGoldPaperGun;
    List upgradeTimerViaGoldBulletGun;
    List upgradeTimerViaGoldLaserGun;
    List upgradeTimerViaGoldElectroGun;
    List upgradeTimerViaGoldGrenadeGun;
    List upgradeTimerViaGoldRocketGun;

    List slotPrices;

    List upgradePricePaperGun_Paper, upgradePricePaperGun_Glue, upgradePricePaperGun_Gold;
    List upgradePriceBulletGun_Paper, upgradePriceBulletGun_Glue, upgradePriceBulletGun_Gold;
    List upgradePriceLaserGun_Paper, upgradePriceLaserGun_Glue, upgradePriceLaserGun_Gold;
    List upgradePriceElectroGun_Paper, upgradePriceElectroGun_Glue, upgradePriceElectroGun_Gold;
    List upgradePriceGrenadeGun_Paper, upgradePriceGrenadeGun_Glue, upgradePriceGrenadeGun_Gold;
    List upgradePriceRocketGun_Paper, upgradePriceRocketGun_Glue, upgradePriceRocketGun_Gold;
    List upgradeTimerPaperGun;
    List upgradeTimerBulletGun;
    List upgradeTimerLaserGun;
    List upgradeTimerElectroGun;
    List upgradeTimerGrenadeGun;
    List upgradeTimerRocketGun;

    List premiumGoldsAmount, premiumPapersAmount, premiumPapersPrice, premiumGluesAmount, premiumGluesPrice,
        premiumPaperGlueAmount, premiumPaperGluePrice;

    int bombTurnsDuration = 0;
    int bombDamage = 0;
    int healHP = 0;
    int incAmmoShootsDuration = 0;
    int protectBubbleDamage = 0;
    int goldsAmount = 0;
    float bombRadius = 0.0f;
    float incAmmoMulti = 0.0f;

    using ParseResult = TitleDataParser::Result;

    // Inline, so that the parse can be driven by itself without the scene and backend side below.
    void Awake() override { ClaimPersistentInstance(instance, this); }
    void OnDestroy() override { ReleaseInstance(instance, this); }

    // The built-in tank, weapon and upgrade-branch balance (74 values); nothing else changes.
    void LoadLocalData();
    void LoadCloudData();
    void LoadGamePreferences();
    // The success answer of the title-data request: the gates, the parse, then the hand-over to the
    // scene's login chain (or its maintenance or out-of-date message).
    void OnTitleData(const std::map<std::string, std::string> &data);
    // The gates and the parse alone (see TitleDataParser). endDate receives the maintenance end date
    // when the maintenance gate stops the parse.
    ParseResult Parse(const std::map<std::string, std::string> &data, std::string *endDate = nullptr);
    void MaintenanceMessage(const std::string &endDate);
    void WarningMessage();
    void ShowLog();
};
