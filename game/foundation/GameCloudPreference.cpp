#include "game/foundation/GameCloudPreference.h"

#include <optional>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/account/InitializationPlayer.h"
#include "game/armoury/GunCreateManager.h"
#include "game/foundation/TitleDataConvert.h"

namespace {
using Json = TitleDataConvert::Json;
using List = GameCloudPreference::List;

// The kind members of the title data, in gun-kind order.
const char *const KindMembers[6] = {"PaperGun", "BulletGun", "LaserGun", "ElectricityGun", "GrenadeGun", "RocketGun"};

// Walks the title data; the first value that does not fit ends it with an error log naming the
// key and the member.
class TitleDataParser {
public:
    explicit TitleDataParser(const std::map<std::string, std::string> &data) : data(data) {}

    bool failed = false;

    const std::string *Raw(const std::string &key) {
        auto it = data.find(key);
        if (it == data.end())
            return Fail(key, "", "the key is missing"), nullptr;
        return &it->second;
    }

    std::optional<Json> Object(const std::string &key) {
        const std::string *raw = Raw(key);
        if (!raw)
            return std::nullopt;
        Json doc = Json::parse(*raw, nullptr, false);
        if (doc.is_discarded() || !doc.is_object())
            return Fail(key, "", "the value is not a JSON object"), std::nullopt;
        return doc;
    }

    bool Int(const std::string &key, const std::string &member, const Json &value, int &out) {
        auto v = TitleDataConvert::ToInt(value);
        if (!v)
            return Fail(key, member, "not an integer: " + value.dump());
        out = *v;
        return true;
    }
    bool Float(const std::string &key, const std::string &member, const Json &value, float &out) {
        auto v = TitleDataConvert::ToFloat(value);
        if (!v)
            return Fail(key, member, "not a number: " + value.dump());
        out = *v;
        return true;
    }
    bool Append(const std::string &key, const std::string &member, const Json &value, List &list) {
        int v = 0;
        if (!Int(key, member, value, v))
            return false;
        list.push_back(v);
        return true;
    }
    // Every member of the object, whatever its name, appended in text order.
    bool AppendAll(const std::string &key, const std::string &where, const Json &object, List &list) {
        if (!object.is_object())
            return Fail(key, where, "not a JSON object");
        for (auto &[name, value] : object.items())
            if (!Append(key, name, value, list))
                return false;
        return true;
    }
    // "PA", "GL" and "GO" of one price object, each appended when present.
    bool AppendPrices(const std::string &key, const std::string &where, const Json &object, List &paper, List &glue,
                      List &gold) {
        if (!object.is_object())
            return Fail(key, where, "not a JSON object");
        for (auto &[name, value] : object.items()) {
            List *target = name == "PA" ? &paper : name == "GL" ? &glue : name == "GO" ? &gold : nullptr;
            if (target && !Append(key, where + "." + name, value, *target))
                return false;
        }
        return true;
    }

    bool Fail(const std::string &key, const std::string &member, const std::string &why) {
        failed = true;
        Log::Error("Title data \"" + key + "\"" + (member.empty() ? "" : " member \"" + member + "\"") + ": " + why +
                   "; the configuration load stops here");
        return false;
    }

private:
    const std::map<std::string, std::string> &data;
};
} // namespace

const std::vector<std::string> &GameCloudPreference::TitleDataKeys() {
    static const std::vector<std::string> keys = {"maintenance",
                                                  "serverVersion",
                                                  "levelProgressions",
                                                  "pencilLevels",
                                                  "tankLevels",
                                                  "pencilPrices",
                                                  "tankPrices",
                                                  "pensAccuracy",
                                                  "tankPrefs",
                                                  "weaponPrefs",
                                                  "weaponUpgrade1Prefs",
                                                  "weaponUpgrade2Prefs",
                                                  "weaponUpgrade3Prefs",
                                                  "weaponUpgrade4Prefs",
                                                  "createBasaGunOpenLevel",
                                                  "createBasaGunTime",
                                                  "monetizationBasaGunTimeViaGolds",
                                                  "monetizationPrefs",
                                                  "monetizationSlotPrices",
                                                  "monetizationUpgradeTimersViaGolds",
                                                  "upgradePrices",
                                                  "upgradeTimers",
                                                  "monetizationOfficialShop",
                                                  "droppedObjsPrefs"};
    return keys;
}

void GameCloudPreference::Awake() {
    ClaimPersistentInstance(instance, this);
}

void GameCloudPreference::OnDestroy() {
    ReleaseInstance(instance, this);
}

std::vector<std::pair<const char *, float *>> GameCloudPreference::BalanceFields() {
    return {
        {"smallTank_1_Speed", &smallTank_1_Speed},
        {"smallTank_2_Speed", &smallTank_2_Speed},
        {"smallTank_3_Speed", &smallTank_3_Speed},
        {"mediumTank_1_Speed", &mediumTank_1_Speed},
        {"mediumTank_2_Speed", &mediumTank_2_Speed},
        {"mediumTank_3_Speed", &mediumTank_3_Speed},
        {"heavyTank_1_Speed", &heavyTank_1_Speed},
        {"heavyTank_2_Speed", &heavyTank_2_Speed},
        {"heavyTank_3_Speed", &heavyTank_3_Speed},
        {"smallTank_1_Health", &smallTank_1_Health},
        {"smallTank_2_Health", &smallTank_2_Health},
        {"smallTank_3_Health", &smallTank_3_Health},
        {"mediumTank_1_Health", &mediumTank_1_Health},
        {"mediumTank_2_Health", &mediumTank_2_Health},
        {"mediumTank_3_Health", &mediumTank_3_Health},
        {"heavyTank_1_Health", &heavyTank_1_Health},
        {"heavyTank_2_Health", &heavyTank_2_Health},
        {"heavyTank_3_Health", &heavyTank_3_Health},
        {"damagePaper", &damagePaper},
        {"rateOfFirePaper", &rateOfFirePaper},
        {"bulletsAmountPaper", &bulletsAmountPaper},
        {"accuracyPaper", &accuracyPaper},
        {"radiusPaper", &radiusPaper},
        {"rangePaper", &rangePaper},
        {"damageBullet", &damageBullet},
        {"rateOfFireBullet", &rateOfFireBullet},
        {"bulletsAmountBullet", &bulletsAmountBullet},
        {"accuracyBullet", &accuracyBullet},
        {"radiusBullet", &radiusBullet},
        {"rangeBullet", &rangeBullet},
        {"damageLaser", &damageLaser},
        {"rateOfFireLaser", &rateOfFireLaser},
        {"bulletsAmountLaser", &bulletsAmountLaser},
        {"accuracyLaser", &accuracyLaser},
        {"radiusLaser", &radiusLaser},
        {"rangeLaser", &rangeLaser},
        {"damageElectricity", &damageElectricity},
        {"rateOfFireElectricity", &rateOfFireElectricity},
        {"bulletsAmountElectricity", &bulletsAmountElectricity},
        {"accuracyElectricity", &accuracyElectricity},
        {"radiusElectricity", &radiusElectricity},
        {"rangeElectricity", &rangeElectricity},
        {"damageGrenades", &damageGrenades},
        {"rateOfFireGrenades", &rateOfFireGrenades},
        {"bulletsAmountGrenades", &bulletsAmountGrenades},
        {"accuracyGrenades", &accuracyGrenades},
        {"radiusGrenades", &radiusGrenades},
        {"rangeGrenades", &rangeGrenades},
        {"damageRockets", &damageRockets},
        {"rateOfFireRockets", &rateOfFireRockets},
        {"bulletsAmountRockets", &bulletsAmountRockets},
        {"accuracyRockets", &accuracyRockets},
        {"radiusRockets", &radiusRockets},
        {"rangeRockets", &rangeRockets},
        {"damageFirstShotgun", &damageFirstShotgun},
        {"damageFirstRifle", &damageFirstRifle},
        {"damageFirstSniper", &damageFirstSniper},
        {"rangeFirstShotgun", &rangeFirstShotgun},
        {"rangeFirstRifle", &rangeFirstRifle},
        {"rangeFirstSniper", &rangeFirstSniper},
        {"rateOfFireFirstShotgun", &rateOfFireFirstShotgun},
        {"rateOfFireFirstRifle", &rateOfFireFirstRifle},
        {"rateOfFireFirstSniper", &rateOfFireFirstSniper},
        {"bulletsAmountFirstShotgun", &bulletsAmountFirstShotgun},
        {"bulletsAmountFirstRifle", &bulletsAmountFirstRifle},
        {"damageSecondGun", &damageSecondGun},
        {"rangeSecondGun", &rangeSecondGun},
        {"rateOfFireSecondGun", &rateOfFireSecondGun},
        {"fireDamage", &fireDamage},
        {"targetFreezeMulti", &targetFreezeMulti},
        {"impulsePower", &impulsePower},
        {"autoAimPower", &autoAimPower},
        {"maxNeighbors", &maxNeighbors},
        {"damageRadiusMulti", &damageRadiusMulti},
    };
}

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
    auto fields = BalanceFields();
    for (size_t i = 0; i < fields.size(); ++i)
        *fields[i].second = builtIn[i];
}

void GameCloudPreference::LoadCloudData() {
    LoadGamePreferences();
}

void GameCloudPreference::LoadGamePreferences() {
    Backend::Client().GetTitleData(
        TitleDataKeys(), [this](const std::map<std::string, std::string> &data) { OnTitleData(data); },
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
    TitleDataParser p(data);
    const auto fail = ParseResult::Failed;

    // 1. Maintenance gate.
    {
        auto doc = p.Object("maintenance");
        if (!doc)
            return fail;
        bool enabled = false;
        std::string date;
        for (auto &[name, value] : doc->items()) {
            if (name == "enabled") {
                auto flag = TitleDataConvert::ToFlag(value);
                if (!flag)
                    return p.Fail("maintenance", name, "not a flag: " + value.dump()), fail;
                enabled = *flag;
            } else if (name == "endDate") {
                date = TitleDataConvert::ToText(value);
            }
        }
        if (enabled) {
            if (endDate)
                *endDate = date;
            return ParseResult::Maintenance;
        }
    }

    // 2. Version gate; the announced version is kept for the out-of-date message.
    {
        const std::string *raw = p.Raw("serverVersion");
        if (!raw)
            return fail;
        auto version = TitleDataConvert::ParseDecimal(*raw);
        if (!version)
            return p.Fail("serverVersion", "", "not a number: " + *raw), fail;
        serverVersion = *version;
        if (!(clientVersion >= serverVersion))
            return ParseResult::OutOfDate;
    }

    // 3. The other 22 keys.
    auto plainList = [&](const char *key, List &list) {
        auto doc = p.Object(key);
        if (!doc)
            return false;
        list.clear();
        return p.AppendAll(key, "", *doc, list);
    };
    auto priceLists = [&](const char *key, List &paper, List &glue, List &gold) {
        auto doc = p.Object(key);
        if (!doc)
            return false;
        paper.clear();
        glue.clear();
        gold.clear();
        for (auto &[name, value] : doc->items())
            if (!p.AppendPrices(key, name, value, paper, glue, gold))
                return false;
        return true;
    };
    auto researchTable = [&](const char *key, std::array<int, 6> &table) {
        auto doc = p.Object(key);
        if (!doc)
            return false;
        size_t i = 0;
        for (auto &[name, value] : doc->items()) {
            if (i == table.size())
                break;
            if (!p.Int(key, name, value, table[i]))
                return false;
            ++i;
        }
        if (i < table.size())
            return p.Fail(key, "", "fewer than " + std::to_string(table.size()) + " members");
        return true;
    };
    auto namedFloats = [&](const char *key, size_t first, size_t count) {
        auto doc = p.Object(key);
        if (!doc)
            return false;
        auto fields = BalanceFields();
        for (auto &[name, value] : doc->items())
            for (size_t i = first; i < first + count; ++i)
                if (name == fields[i].first && !p.Float(key, name, value, *fields[i].second))
                    return false;
        return true;
    };
    // Lists by gun kind, the kind found by member name.
    auto kindLists = [&](const char *key, const std::array<List *, 6> &lists) {
        auto doc = p.Object(key);
        if (!doc)
            return false;
        for (List *list : lists)
            list->clear();
        for (auto &[name, value] : doc->items())
            for (int k = 0; k < 6; ++k)
                if (name == KindMembers[k] && !p.AppendAll(key, name, value, *lists[k]))
                    return false;
        return true;
    };

    if (!plainList("levelProgressions", levelProgressions) || !plainList("pencilLevels", pencilLevels) ||
        !plainList("tankLevels", tankLevels) ||
        !priceLists("pencilPrices", pencilPaperPrices, pencilGluePrices, pencilGoldPrices) ||
        !priceLists("tankPrices", tankPaperPrices, tankGluePrices, tankGoldPrices) ||
        !plainList("pensAccuracy", pencilsAccuracy) ||
        !researchTable("createBasaGunTime", GunCreateManager::timeOpen) ||
        !researchTable("createBasaGunOpenLevel", GunCreateManager::lvlOpen) || !namedFloats("tankPrefs", 0, 18) ||
        !namedFloats("weaponPrefs", 18, 36) || !namedFloats("weaponUpgrade1Prefs", 54, 11) ||
        !namedFloats("weaponUpgrade2Prefs", 65, 3) || !namedFloats("weaponUpgrade3Prefs", 68, 3) ||
        !namedFloats("weaponUpgrade4Prefs", 71, 3) ||
        !plainList("monetizationBasaGunTimeViaGolds", basaGunTimeViaGolds))
        return fail;

    {
        const char *key = "monetizationPrefs";
        auto doc = p.Object(key);
        if (!doc)
            return fail;
        premiumDamage.clear();
        premiumRange.clear();
        premiumRateOfFire.clear();
        for (auto &[name, value] : doc->items()) {
            bool ok = true;
            if (name == "GoldDayGift")
                ok = p.Int(key, name, value, goldDayGift);
            else if (name == "TimeRewardByWatchVideo")
                ok = p.Int(key, name, value, timeRewardByWatchVideo);
            else if (name == "PremiumGunDurability")
                ok = p.Int(key, name, value, premiumGunDurability);
            else
                for (const char *kind : KindMembers)
                    if (name == std::string(kind) + "Premium") {
                        if (!value.is_object()) {
                            ok = p.Fail(key, name, "not a JSON object");
                            break;
                        }
                        for (auto &[inner, v] : value.items()) {
                            List *target = inner == "Damage"       ? &premiumDamage
                                           : inner == "Range"      ? &premiumRange
                                           : inner == "RateOfFire" ? &premiumRateOfFire
                                                                   : nullptr;
                            if (target && !(ok = p.Append(key, name + "." + inner, v, *target)))
                                break;
                        }
                    }
            if (!ok)
                return fail;
        }
    }

    if (!plainList("monetizationSlotPrices", slotPrices) ||
        !kindLists("monetizationUpgradeTimersViaGolds",
                   {&upgradeTimerViaGoldPaperGun, &upgradeTimerViaGoldBulletGun, &upgradeTimerViaGoldLaserGun,
                    &upgradeTimerViaGoldElectroGun, &upgradeTimerViaGoldGrenadeGun, &upgradeTimerViaGoldRocketGun}))
        return fail;

    {
        const char *key = "upgradePrices";
        auto doc = p.Object(key);
        if (!doc)
            return fail;
        std::array<std::array<List *, 3>, 6> lists = {{
            {&upgradePricePaperGun_Paper, &upgradePricePaperGun_Glue, &upgradePricePaperGun_Gold},
            {&upgradePriceBulletGun_Paper, &upgradePriceBulletGun_Glue, &upgradePriceBulletGun_Gold},
            {&upgradePriceLaserGun_Paper, &upgradePriceLaserGun_Glue, &upgradePriceLaserGun_Gold},
            {&upgradePriceElectroGun_Paper, &upgradePriceElectroGun_Glue, &upgradePriceElectroGun_Gold},
            {&upgradePriceGrenadeGun_Paper, &upgradePriceGrenadeGun_Glue, &upgradePriceGrenadeGun_Gold},
            {&upgradePriceRocketGun_Paper, &upgradePriceRocketGun_Glue, &upgradePriceRocketGun_Gold},
        }};
        for (auto &kind : lists)
            for (List *list : kind)
                list->clear();
        for (auto &[name, value] : doc->items())
            for (int k = 0; k < 6; ++k) {
                if (name != KindMembers[k])
                    continue;
                if (!value.is_object())
                    return p.Fail(key, name, "not a JSON object"), fail;
                for (auto &[step, prices] : value.items())
                    if (!p.AppendPrices(key, name + "." + step, prices, *lists[k][0], *lists[k][1], *lists[k][2]))
                        return fail;
            }
    }

    if (!kindLists("upgradeTimers", {&upgradeTimerPaperGun, &upgradeTimerBulletGun, &upgradeTimerLaserGun,
                                     &upgradeTimerElectroGun, &upgradeTimerGrenadeGun, &upgradeTimerRocketGun}))
        return fail;

    {
        const char *key = "monetizationOfficialShop";
        auto doc = p.Object(key);
        if (!doc)
            return fail;
        const std::pair<const char *, List *> packs[] = {
            {"PremiumGoldsAmount", &premiumGoldsAmount},       {"PremiumPapersAmount", &premiumPapersAmount},
            {"PremiumPapersPrice", &premiumPapersPrice},       {"PremiumGluesAmount", &premiumGluesAmount},
            {"PremiumGluesPrice", &premiumGluesPrice},         {"PremiumPaperGlueAmount", &premiumPaperGlueAmount},
            {"PremiumPaperGluePrice", &premiumPaperGluePrice},
        };
        for (auto &pack : packs)
            pack.second->clear();
        for (auto &[name, value] : doc->items())
            for (auto &pack : packs)
                if (name == pack.first && !p.AppendAll(key, name, value, *pack.second))
                    return fail;
    }

    {
        const char *key = "droppedObjsPrefs";
        auto doc = p.Object(key);
        if (!doc)
            return fail;
        const std::pair<const char *, int *> ints[] = {
            {"bombTurnsDuration", &bombTurnsDuration},
            {"bombDamage", &bombDamage},
            {"healHP", &healHP},
            {"incAmmoShootsDuration", &incAmmoShootsDuration},
            {"protectBubbleDamage", &protectBubbleDamage},
            {"goldsAmount", &goldsAmount},
        };
        for (auto &[name, value] : doc->items()) {
            for (auto &field : ints)
                if (name == field.first && !p.Int(key, name, value, *field.second))
                    return fail;
            if (name == "bombRadius" && !p.Float(key, name, value, bombRadius))
                return fail;
            if (name == "incAmmoMulti" && !p.Float(key, name, value, incAmmoMulti))
                return fail;
        }
    }
    return ParseResult::Complete;
}

void GameCloudPreference::ShowLog() {
    auto fields = BalanceFields();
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
