#include "game/foundation/GameCloudPreference.h"

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/account/InitializationPlayer.h"

void GameCloudPreference::LoadLocalData() {
    static const float builtIn[74] = {
        3.0f,   // smallTank_1_Speed
        3.3f,   // smallTank_2_Speed
        3.6f,   // smallTank_3_Speed
        3.0f,   // mediumTank_1_Speed
        3.0f,   // mediumTank_2_Speed
        3.0f,   // mediumTank_3_Speed
        4.5f,   // heavyTank_1_Speed
        4.5f,   // heavyTank_2_Speed
        4.5f,   // heavyTank_3_Speed
        100.0f, // smallTank_1_Health
        100.0f, // smallTank_2_Health
        100.0f, // smallTank_3_Health
        70.0f,  // mediumTank_1_Health
        70.0f,  // mediumTank_2_Health
        70.0f,  // mediumTank_3_Health
        280.0f, // heavyTank_1_Health
        280.0f, // heavyTank_2_Health
        280.0f, // heavyTank_3_Health
        2.0f,   // damagePaper
        0.3f,   // rateOfFirePaper
        5.0f,   // bulletsAmountPaper
        0.25f,  // accuracyPaper
        3.5f,   // radiusPaper
        2.8f,   // rangePaper
        15.0f,  // damageBullet
        0.4f,   // rateOfFireBullet
        7.0f,   // bulletsAmountBullet
        0.13f,  // accuracyBullet
        3.5f,   // radiusBullet
        2.7f,   // rangeBullet
        15.0f,  // damageLaser
        0.25f,  // rateOfFireLaser
        5.0f,   // bulletsAmountLaser
        0.3f,   // accuracyLaser
        3.5f,   // radiusLaser
        2.8f,   // rangeLaser
        15.0f,  // damageElectricity
        0.3f,   // rateOfFireElectricity
        3.0f,   // bulletsAmountElectricity
        0.3f,   // accuracyElectricity
        3.5f,   // radiusElectricity
        5.6f,   // rangeElectricity
        20.0f,  // damageGrenades
        0.25f,  // rateOfFireGrenades
        5.0f,   // bulletsAmountGrenades
        0.5f,   // accuracyGrenades
        4.0f,   // radiusGrenades
        2.0f,   // rangeGrenades
        8.0f,   // damageRockets
        0.7f,   // rateOfFireRockets
        3.0f,   // bulletsAmountRockets
        0.15f,  // accuracyRockets
        4.5f,   // radiusRockets
        2.7f,   // rangeRockets
        9.0f,   // damageFirstShotgun
        15.0f,  // damageFirstRifle
        70.0f,  // damageFirstSniper
        -20.0f, // rangeFirstShotgun
        30.0f,  // rangeFirstRifle
        70.0f,  // rangeFirstSniper
        40.0f,  // rateOfFireFirstShotgun
        -23.0f, // rateOfFireFirstRifle
        10.0f,  // rateOfFireFirstSniper
        1.7f,   // bulletsAmountFirstShotgun
        1.3f,   // bulletsAmountFirstRifle
        40.0f,  // damageSecondGun
        40.0f,  // rangeSecondGun
        -30.0f, // rateOfFireSecondGun
        1.0f,   // fireDamage
        3.0f,   // targetFreezeMulti
        0.4f,   // impulsePower
        60.0f,  // autoAimPower
        3.0f,   // maxNeighbors
        1.2f,   // damageRadiusMulti
    };
    auto fields = TitleDataParser::BalanceFields(*this);
    for (size_t i = 0; i < fields.size(); ++i)
        *fields[i].second = builtIn[i];
}

void GameCloudPreference::LoadCloudData() {
    LoadGamePreferences();
}

void GameCloudPreference::LoadGamePreferences() {
    Backend::Client().GetTitleData(
        TitleDataParser::Keys(), [this](const std::map<std::string, std::string> &data) { OnTitleData(data); },
        [](const BackendError &error) { Log::Info("Title data request failed: " + error.name); }, Guard());
}

void GameCloudPreference::OnTitleData(const std::map<std::string, std::string> &data) {
    std::string endDate;
    switch (Parse(data, &endDate)) {
    case ParseResult::Maintenance:
        MaintenanceMessage(endDate);
        break;
    case ParseResult::OutOfDate:
        WarningMessage();
        break;
    case ParseResult::Complete:
        if (auto *init = FindObjectOfType<InitializationPlayer>())
            init->StartLoadPlayerInfo();
        else
            Log::Error("The configuration is loaded but the scene has no login chain to hand over to");
        break;
    case ParseResult::Failed:
        break;
    }
}

void GameCloudPreference::MaintenanceMessage(const std::string &endDate) {
    if (auto *init = FindObjectOfType<InitializationPlayer>())
        init->MaintenanceMessage(endDate);
}

void GameCloudPreference::WarningMessage() {
    if (auto *init = FindObjectOfType<InitializationPlayer>())
        init->WarningUpdateMessage();
}

GameCloudPreference::ParseResult GameCloudPreference::Parse(const std::map<std::string, std::string> &data,
                                                            std::string *endDate) {
    TitleDataParser parser(*this, data);
    ParseResult result = parser.Parse();
    if (endDate && result == ParseResult::Maintenance)
        *endDate = parser.EndDate();
    return result;
}

void GameCloudPreference::ShowLog() {
    auto fields = TitleDataParser::BalanceFields(*this);
    // Speeds and healths level by level (small, medium, heavy within each level).
    for (int group = 0; group < 2; ++group)
        for (int level = 0; level < 3; ++level)
            for (int cls = 0; cls < 3; ++cls)
                Log::Info(std::to_string(*fields[group * 9 + cls * 3 + level].second));
    for (size_t i = 18; i < 18 + 36; ++i)
        Log::Info(std::to_string(*fields[i].second));
    // The branch values, with the last two of the second bullet row swapped.
    for (size_t i : {54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 73, 72})
        Log::Info(std::to_string(*fields[i].second));
}
