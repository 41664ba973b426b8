/*
 * Fills the game's balance configuration from the title data, a map from key to raw text. Parse()
 * first runs Gates(), which can end the load for maintenance or an outdated client, and then one
 * reader for each remaining key. The readers fetch a key through Object(), convert members with
 * Int() and Float(), and write straight into config or the tables of GunCreateManager. The first
 * failure is logged by Fail(), and its false travels up through every caller and ends the load.
 * What was written before that stays written.
 */
#include "game/foundation/TitleDataParser.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/armoury/GunCreateManager.h"
#include "game/foundation/GameCloudPreference.h"

namespace {
// The kind members of the title data, in gun-kind order.
const char *const KindMembers[6] = {"PaperGun", "BulletGun", "LaserGun", "ElectricityGun", "GrenadeGun", "RocketGun"};
// Matches the whole name, a kind followed by "Premium": "LaserGunPremium" passes, "LaserGun" alone
// does not.
bool IsPremiumMember(const std::string &name) {
    return std::any_of(std::begin(KindMembers), std::end(KindMembers),
                       [&name](const char *kind) { return name == std::string(kind) + "Premium"; });
}
} // namespace

// The same 24 keys that Gates() and Parse() read. A key missing from the answer fails the load, so
// this list and the readers have to change together. The vector is built at the first call and
// kept, so the returned reference stays valid.
const std::vector<std::string> &TitleDataParser::Keys() {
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

// Pairs each member name with the address of its field, so the result must not outlive config. The
// order is part of the contract, because NamedFloats() picks its group by position: 0 to 17 tanks,
// 18 to 53 the six weapon kinds with six fields each, 54 to 64, 65 to 67, 68 to 70 and 71 to 73
// the four upgrade groups. An entry added or moved in the middle shifts every later group, and the
// numbers in Parse() must follow.
std::vector<std::pair<const char *, float *>> TitleDataParser::BalanceFields(GameCloudPreference &config) {
    return {
        {"smallTank_1_Speed", &config.smallTank_1_Speed},
        {"smallTank_2_Speed", &config.smallTank_2_Speed},
        {"smallTank_3_Speed", &config.smallTank_3_Speed},
        {"mediumTank_1_Speed", &config.mediumTank_1_Speed},
        {"mediumTank_2_Speed", &config.mediumTank_2_Speed},
        {"mediumTank_3_Speed", &config.mediumTank_3_Speed},
        {"heavyTank_1_Speed", &config.heavyTank_1_Speed},
        {"heavyTank_2_Speed", &config.heavyTank_2_Speed},
        {"heavyTank_3_Speed", &config.heavyTank_3_Speed},
        {"smallTank_1_Health", &config.smallTank_1_Health},
        {"smallTank_2_Health", &config.smallTank_2_Health},
        {"smallTank_3_Health", &config.smallTank_3_Health},
        {"mediumTank_1_Health", &config.mediumTank_1_Health},
        {"mediumTank_2_Health", &config.mediumTank_2_Health},
        {"mediumTank_3_Health", &config.mediumTank_3_Health},
        {"heavyTank_1_Health", &config.heavyTank_1_Health},
        {"heavyTank_2_Health", &config.heavyTank_2_Health},
        {"heavyTank_3_Health", &config.heavyTank_3_Health},
        {"damagePaper", &config.damagePaper},
        {"rateOfFirePaper", &config.rateOfFirePaper},
        {"bulletsAmountPaper", &config.bulletsAmountPaper},
        {"accuracyPaper", &config.accuracyPaper},
        {"radiusPaper", &config.radiusPaper},
        {"rangePaper", &config.rangePaper},
        {"damageBullet", &config.damageBullet},
        {"rateOfFireBullet", &config.rateOfFireBullet},
        {"bulletsAmountBullet", &config.bulletsAmountBullet},
        {"accuracyBullet", &config.accuracyBullet},
        {"radiusBullet", &config.radiusBullet},
        {"rangeBullet", &config.rangeBullet},
        {"damageLaser", &config.damageLaser},
        {"rateOfFireLaser", &config.rateOfFireLaser},
        {"bulletsAmountLaser", &config.bulletsAmountLaser},
        {"accuracyLaser", &config.accuracyLaser},
        {"radiusLaser", &config.radiusLaser},
        {"rangeLaser", &config.rangeLaser},
        {"damageElectricity", &config.damageElectricity},
        {"rateOfFireElectricity", &config.rateOfFireElectricity},
        {"bulletsAmountElectricity", &config.bulletsAmountElectricity},
        {"accuracyElectricity", &config.accuracyElectricity},
        {"radiusElectricity", &config.radiusElectricity},
        {"rangeElectricity", &config.rangeElectricity},
        {"damageGrenades", &config.damageGrenades},
        {"rateOfFireGrenades", &config.rateOfFireGrenades},
        {"bulletsAmountGrenades", &config.bulletsAmountGrenades},
        {"accuracyGrenades", &config.accuracyGrenades},
        {"radiusGrenades", &config.radiusGrenades},
        {"rangeGrenades", &config.rangeGrenades},
        {"damageRockets", &config.damageRockets},
        {"rateOfFireRockets", &config.rateOfFireRockets},
        {"bulletsAmountRockets", &config.bulletsAmountRockets},
        {"accuracyRockets", &config.accuracyRockets},
        {"radiusRockets", &config.radiusRockets},
        {"rangeRockets", &config.rangeRockets},
        {"damageFirstShotgun", &config.damageFirstShotgun},
        {"damageFirstRifle", &config.damageFirstRifle},
        {"damageFirstSniper", &config.damageFirstSniper},
        {"rangeFirstShotgun", &config.rangeFirstShotgun},
        {"rangeFirstRifle", &config.rangeFirstRifle},
        {"rangeFirstSniper", &config.rangeFirstSniper},
        {"rateOfFireFirstShotgun", &config.rateOfFireFirstShotgun},
        {"rateOfFireFirstRifle", &config.rateOfFireFirstRifle},
        {"rateOfFireFirstSniper", &config.rateOfFireFirstSniper},
        {"bulletsAmountFirstShotgun", &config.bulletsAmountFirstShotgun},
        {"bulletsAmountFirstRifle", &config.bulletsAmountFirstRifle},
        {"damageSecondGun", &config.damageSecondGun},
        {"rangeSecondGun", &config.rangeSecondGun},
        {"rateOfFireSecondGun", &config.rateOfFireSecondGun},
        {"fireDamage", &config.fireDamage},
        {"targetFreezeMulti", &config.targetFreezeMulti},
        {"impulsePower", &config.impulsePower},
        {"autoAimPower", &config.autoAimPower},
        {"maxNeighbors", &config.maxNeighbors},
        {"damageRadiusMulti", &config.damageRadiusMulti},
    };
}

// ---- reading and converting, each failure logged once ----

const std::string *TitleDataParser::Raw(const std::string &key) {
    // find() rather than operator[], so that a missing key is reported and not added as an empty
    // text. The returned pointer aims into answer and holds as long as that entry does.
    auto it = answer.find(key);
    if (it == answer.end())
        return Fail(key, "", "the key is missing"), nullptr;
    return &it->second;
}

// The common entry of all readers except the one for serverVersion, which is a bare number. It
// returns true only with a JSON object in doc. The ordered Json type keeps the members in text
// order, and the list readers rely on that because they store by position.
bool TitleDataParser::Object(const std::string &key, Json &doc) {
    const std::string *raw = Raw(key);
    if (!raw)
        return false;
    // Counted on the raw text, so a value that nests too deeply is refused before a tree is built
    // from it.
    if (TitleDataConvert::NestingDepth(*raw) > MaxNesting)
        return Fail(key, "", "the value nests deeper than " + std::to_string(MaxNesting) + " levels");
    // With exceptions switched off, a syntax error gives a discarded value, which the next test
    // catches together with arrays and bare scalars.
    doc = Json::parse(*raw, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return Fail(key, "", "the value is not a JSON object: " + TitleDataConvert::Excerpt(*raw));
    return true;
}

// On failure out keeps its old value, so a bad member leaves the configured number as it was.
// Float() does the same.
bool TitleDataParser::Int(const std::string &key, const std::string &member, const Json &value, int &out) {
    auto v = TitleDataConvert::ToInt(value);
    if (!v)
        return Fail(key, member, "not an integer: " + TitleDataConvert::Excerpt(value));
    out = *v;
    return true;
}

bool TitleDataParser::Float(const std::string &key, const std::string &member, const Json &value, float &out) {
    auto v = TitleDataConvert::ToFloat(value);
    if (!v)
        return Fail(key, member, "not a number: " + TitleDataConvert::Excerpt(value));
    out = *v;
    return true;
}

bool TitleDataParser::Append(const std::string &key, const std::string &member, const Json &value, List &list) {
    int v = 0;
    if (!Int(key, member, value, v))
        return false;
    list.push_back(v);
    return true;
}

// Only the order of the members counts; their names serve the log. {"1": 10, "2": 25} appends 10
// and then 25, and swapping the two in the text swaps them in the list. The list is not cleared
// here: the caller runs Replace() first. The name in the log is the path, such as "PaperGun.2", or
// the bare member name when where is empty.
bool TitleDataParser::AppendAll(const std::string &key, const std::string &where, const Json &object, List &list) {
    if (!object.is_object())
        return Fail(key, where, "not a JSON object: " + TitleDataConvert::Excerpt(object));
    for (auto &[name, value] : object.items())
        if (!Append(key, where.empty() ? name : where + "." + name, value, list))
            return false;
    return true;
}

// Appends one price step to up to three lists: {"PA": 10, "GL": 5} adds 10 to paper, 5 to glue and
// nothing to gold. Other member names are skipped without a message. An absent price adds no zero,
// so the same index means the same step in all three lists only if each step names all three.
bool TitleDataParser::AppendPrices(const std::string &key, const std::string &where, const Json &object, List &paper,
                                   List &glue, List &gold) {
    if (!object.is_object())
        return Fail(key, where, "not a JSON object: " + TitleDataConvert::Excerpt(object));
    for (auto &[name, value] : object.items()) {
        List *target = name == "PA" ? &paper : name == "GL" ? &glue : name == "GO" ? &gold : nullptr;
        if (target && !Append(key, where + "." + name, value, *target))
            return false;
    }
    return true;
}

// Clears a list the first time a Parse() run touches it and leaves it alone afterwards. This lets
// several members add to one list, as the premium ones do, without wiping each other's values,
// while a second Parse() still starts from empty lists. Lists are recognised by address, so pass
// the config field itself and not a copy.
void TitleDataParser::Replace(List &list) {
    if (std::find(replaced.begin(), replaced.end(), &list) != replaced.end())
        return;
    replaced.push_back(&list);
    list.clear();
}

// Always returns false, so that a caller can log and give up in one statement.
bool TitleDataParser::Fail(const std::string &key, const std::string &member, const std::string &why) {
    // Member names come from the server as well, so they are shortened like the values.
    Log::Error("Title data \"" + key + "\"" +
               (member.empty() ? "" : " member \"" + TitleDataConvert::Excerpt(member) + "\"") + ": " + why +
               "; the configuration load stops here");
    return false;
}

// ---- the keys ----

bool TitleDataParser::Gates(Result &stop) {
    // Preset so that each plain return false below means a failed load; only the two special stops
    // overwrite it.
    stop = Result::Failed;
    Json doc;
    if (!Object("maintenance", doc))
        return false;
    bool enabled = false;
    std::string date;
    // Both members are collected before either is used, because they may come in any order.
    // Without an "enabled" member the game counts as open.
    for (auto &[name, value] : doc.items()) {
        if (name == "enabled") {
            auto flag = TitleDataConvert::ToFlag(value);
            if (!flag)
                return Fail("maintenance", name, "not a flag: " + TitleDataConvert::Excerpt(value));
            enabled = *flag;
        } else if (name == "endDate") {
            date = TitleDataConvert::ToText(value);
        }
    }
    if (enabled) {
        // Set only when maintenance is on; in all other cases it stays empty, as Parse() left it.
        endDate = date;
        stop = Result::Maintenance;
        return false;
    }

    // The announced version is kept for the out-of-date message.
    const std::string *raw = Raw("serverVersion");
    if (!raw)
        return false;
    auto version = TitleDataConvert::ParseDecimal(*raw);
    if (!version)
        return Fail("serverVersion", "", "not a number: " + TitleDataConvert::Excerpt(*raw));
    config.serverVersion = *version;
    // Equal versions pass: client 1.2 against server 1.2 goes on, against 1.3 it is out of date.
    // In the negated form a NaN, for which every comparison is false, also stops the load instead
    // of slipping through.
    if (!(config.clientVersion >= config.serverVersion)) {
        stop = Result::OutOfDate;
        return false;
    }
    return true;
}

bool TitleDataParser::PlainList(const char *key, List &list) {
    Json doc;
    if (!Object(key, doc))
        return false;
    // Comes after Object(), so a missing or malformed key leaves the old list untouched. A bad
    // member further on leaves the list with the values read up to there.
    Replace(list);
    return AppendAll(key, "", doc, list);
}

// Each member of the key is one step with its own prices, added in text order: {"a": {"PA": 10,
// "GO": 1}, "b": {"PA": 20}} gives paper 10, 20 and gold 1.
bool TitleDataParser::PriceLists(const char *key, List &paper, List &glue, List &gold) {
    Json doc;
    if (!Object(key, doc))
        return false;
    Replace(paper);
    Replace(glue);
    Replace(gold);
    for (auto &[name, value] : doc.items())
        if (!AppendPrices(key, name, value, paper, glue, gold))
            return false;
    return true;
}

// Fills the six places by position, whatever the members are called. The table has a fixed size,
// so nothing is cleared: each value overwrites the one before it, and a failure halfway leaves new
// values in front of old ones.
bool TitleDataParser::ResearchTable(const char *key, std::array<int, 6> &table) {
    Json doc;
    if (!Object(key, doc))
        return false;
    size_t i = 0;
    for (auto &[name, value] : doc.items()) {
        // Members after the sixth are ignored, even if they would not convert; fewer than six fail
        // below.
        if (i == table.size())
            break;
        if (!Int(key, name, value, table[i]))
            return false;
        ++i;
    }
    if (i < table.size())
        return Fail(key, "", "fewer than " + std::to_string(table.size()) + " members");
    return true;
}

// Reads the fields first to first + count - 1 of BalanceFields(), found by name, so the order in
// the text does not matter. Names outside the group are skipped: a tank name under "weaponPrefs"
// changes nothing. A field that the text leaves out keeps its earlier value without a message. The
// indices are not checked, so first + count must not exceed the 74 entries.
bool TitleDataParser::NamedFloats(const char *key, size_t first, size_t count) {
    Json doc;
    if (!Object(key, doc))
        return false;
    auto fields = BalanceFields(config);
    for (auto &[name, value] : doc.items())
        for (size_t i = first; i < first + count; ++i)
            if (name == fields[i].first && !Float(key, name, value, *fields[i].second))
                return false;
    return true;
}

// Lists by gun kind, the kind found by member name.
bool TitleDataParser::KindLists(const char *key, const std::array<List *, 6> &lists) {
    Json doc;
    if (!Object(key, doc))
        return false;
    // lists must follow the order of KindMembers, since k indexes both. A kind that the text
    // leaves out keeps its old list, and an unknown name is skipped.
    for (auto &[name, value] : doc.items())
        for (int k = 0; k < 6; ++k)
            if (name == KindMembers[k]) {
                Replace(*lists[k]);
                if (!AppendAll(key, name, value, *lists[k]))
                    return false;
            }
    return true;
}

// Mixes three single numbers with the premium gun members. Members with other names are skipped,
// and a number that is absent keeps its earlier value.
bool TitleDataParser::MonetizationPrefs() {
    const char *key = "monetizationPrefs";
    Json doc;
    if (!Object(key, doc))
        return false;
    for (auto &[name, value] : doc.items()) {
        if (name == "GoldDayGift") {
            if (!Int(key, name, value, config.goldDayGift))
                return false;
        } else if (name == "TimeRewardByWatchVideo") {
            if (!Int(key, name, value, config.timeRewardByWatchVideo))
                return false;
        } else if (name == "PremiumGunDurability") {
            if (!Int(key, name, value, config.premiumGunDurability))
                return false;
        } else if (IsPremiumMember(name)) {
            // The six premium members fill the same three lists together, in text order.
            Replace(config.premiumDamage);
            Replace(config.premiumRange);
            Replace(config.premiumRateOfFire);
            if (!value.is_object())
                return Fail(key, name, "not a JSON object: " + TitleDataConvert::Excerpt(value));
            // With "PaperGunPremium": {"Damage": 5} followed by "LaserGunPremium": {"Damage": 6},
            // premiumDamage becomes 5, 6. The index is therefore the place in the text, not the
            // number of the gun kind.
            for (auto &[inner, v] : value.items()) {
                List *target = inner == "Damage"       ? &config.premiumDamage
                               : inner == "Range"      ? &config.premiumRange
                               : inner == "RateOfFire" ? &config.premiumRateOfFire
                                                       : nullptr;
                if (target && !Append(key, name + "." + inner, v, *target))
                    return false;
            }
        }
    }
    return true;
}

// One level deeper than PriceLists(): gun kind, then step, then the prices of that step. Each kind
// has its own three lists.
bool TitleDataParser::UpgradePrices() {
    const char *key = "upgradePrices";
    Json doc;
    if (!Object(key, doc))
        return false;
    GameCloudPreference &c = config;
    // Rows in the order of KindMembers, columns paper, glue, gold, the order in which
    // AppendPrices() takes them below. A swapped entry would put prices into the wrong list
    // without any error.
    const std::array<std::array<List *, 3>, 6> lists = {{
        {&c.upgradePricePaperGun_Paper, &c.upgradePricePaperGun_Glue, &c.upgradePricePaperGun_Gold},
        {&c.upgradePriceBulletGun_Paper, &c.upgradePriceBulletGun_Glue, &c.upgradePriceBulletGun_Gold},
        {&c.upgradePriceLaserGun_Paper, &c.upgradePriceLaserGun_Glue, &c.upgradePriceLaserGun_Gold},
        {&c.upgradePriceElectroGun_Paper, &c.upgradePriceElectroGun_Glue, &c.upgradePriceElectroGun_Gold},
        {&c.upgradePriceGrenadeGun_Paper, &c.upgradePriceGrenadeGun_Glue, &c.upgradePriceGrenadeGun_Gold},
        {&c.upgradePriceRocketGun_Paper, &c.upgradePriceRocketGun_Glue, &c.upgradePriceRocketGun_Gold},
    }};
    for (auto &[name, value] : doc.items())
        for (int k = 0; k < 6; ++k) {
            if (name != KindMembers[k])
                continue;
            // Clears all three lists even if the steps name only one currency, so no old prices
            // remain beside new ones.
            for (List *list : lists[k])
                Replace(*list);
            if (!value.is_object())
                return Fail(key, name, "not a JSON object: " + TitleDataConvert::Excerpt(value));
            for (auto &[step, prices] : value.items())
                if (!AppendPrices(key, name + "." + step, prices, *lists[k][0], *lists[k][1], *lists[k][2]))
                    return false;
        }
    return true;
}

// Each known member is an object whose values replace one list in text order. Amounts and prices
// come as separate members, and nothing here checks that their lists are equally long.
bool TitleDataParser::OfficialShop() {
    const char *key = "monetizationOfficialShop";
    Json doc;
    if (!Object(key, doc))
        return false;
    GameCloudPreference &c = config;
    const std::pair<const char *, List *> packs[] = {
        {"PremiumGoldsAmount", &c.premiumGoldsAmount},       {"PremiumPapersAmount", &c.premiumPapersAmount},
        {"PremiumPapersPrice", &c.premiumPapersPrice},       {"PremiumGluesAmount", &c.premiumGluesAmount},
        {"PremiumGluesPrice", &c.premiumGluesPrice},         {"PremiumPaperGlueAmount", &c.premiumPaperGlueAmount},
        {"PremiumPaperGluePrice", &c.premiumPaperGluePrice},
    };
    for (auto &[name, value] : doc.items())
        for (auto &pack : packs)
            if (name == pack.first) {
                // Within the name match, so a pack that the text leaves out keeps its list.
                Replace(*pack.second);
                if (!AppendAll(key, name, value, *pack.second))
                    return false;
            }
    return true;
}

// Single values found by name, so order does not matter and absent ones stay as they were. The
// whole numbers go through the table; the two fractional ones are tested separately because they
// need Float(), while Int() would round 1.5 to 2.
bool TitleDataParser::DroppedObjects() {
    const char *key = "droppedObjsPrefs";
    Json doc;
    if (!Object(key, doc))
        return false;
    GameCloudPreference &c = config;
    const std::pair<const char *, int *> ints[] = {
        {"bombTurnsDuration", &c.bombTurnsDuration},
        {"bombDamage", &c.bombDamage},
        {"healHP", &c.healHP},
        {"incAmmoShootsDuration", &c.incAmmoShootsDuration},
        {"protectBubbleDamage", &c.protectBubbleDamage},
        {"goldsAmount", &c.goldsAmount},
    };
    for (auto &[name, value] : doc.items()) {
        for (auto &field : ints)
            if (name == field.first && !Int(key, name, value, *field.second))
                return false;
        if (name == "bombRadius" && !Float(key, name, value, c.bombRadius))
            return false;
        if (name == "incAmmoMulti" && !Float(key, name, value, c.incAmmoMulti))
            return false;
    }
    return true;
}

TitleDataParser::Result TitleDataParser::Parse() {
    // Forgets the lists cleared by an earlier run; otherwise Replace() would skip them and the new
    // values would be added behind the old.
    replaced.clear();
    endDate.clear();
    Result stop = Result::Failed;
    // Runs before any balance value is read, so during maintenance or with an outdated client the
    // lists and tables keep what they held.
    if (!Gates(stop))
        return stop;
    GameCloudPreference &c = config;
    // The && chain calls the readers from left to right and skips the rest after the first false,
    // so at most one failure is logged in a run. The number pairs given to NamedFloats() are start
    // and length in BalanceFields(): 54 and 11 cover entries 54 to 64, and the next group starts
    // at 65.
    bool complete =
        PlainList("levelProgressions", c.levelProgressions) && PlainList("pencilLevels", c.pencilLevels) &&
        PlainList("tankLevels", c.tankLevels) &&
        PriceLists("pencilPrices", c.pencilPaperPrices, c.pencilGluePrices, c.pencilGoldPrices) &&
        PriceLists("tankPrices", c.tankPaperPrices, c.tankGluePrices, c.tankGoldPrices) &&
        PlainList("pensAccuracy", c.pencilsAccuracy) &&
        ResearchTable("createBasaGunTime", GunCreateManager::timeOpen) &&
        ResearchTable("createBasaGunOpenLevel", GunCreateManager::lvlOpen) && NamedFloats("tankPrefs", 0, 18) &&
        NamedFloats("weaponPrefs", 18, 36) && NamedFloats("weaponUpgrade1Prefs", 54, 11) &&
        NamedFloats("weaponUpgrade2Prefs", 65, 3) && NamedFloats("weaponUpgrade3Prefs", 68, 3) &&
        NamedFloats("weaponUpgrade4Prefs", 71, 3) &&
        PlainList("monetizationBasaGunTimeViaGolds", c.basaGunTimeViaGolds) && MonetizationPrefs() &&
        PlainList("monetizationSlotPrices", c.slotPrices) &&
        KindLists("monetizationUpgradeTimersViaGolds",
                  {&c.upgradeTimerViaGoldPaperGun, &c.upgradeTimerViaGoldBulletGun, &c.upgradeTimerViaGoldLaserGun,
                   &c.upgradeTimerViaGoldElectroGun, &c.upgradeTimerViaGoldGrenadeGun,
                   &c.upgradeTimerViaGoldRocketGun}) &&
        UpgradePrices() &&
        KindLists("upgradeTimers", {&c.upgradeTimerPaperGun, &c.upgradeTimerBulletGun, &c.upgradeTimerLaserGun,
                                    &c.upgradeTimerElectroGun, &c.upgradeTimerGrenadeGun, &c.upgradeTimerRocketGun}) &&
        OfficialShop() && DroppedObjects();
    // After Failed, config can hold a mix of new and old values, because the readers that ran
    // before the failure are not undone.
    return complete ? Result::Complete : Result::Failed;
}
