/*
 * Feeds title data, a map from key to text, through the converters and GameCloudPreference::Parse,
 * and checks what is stored, what is refused and what is logged. Most tests start from the shipped
 * seed, change one key and parse again. The order inside Parse is what many of them rely on:
 * maintenance first, then the version, then the remaining keys one after another until the first
 * failure. Earlier results stay stored and later fields stay untouched, so tests plant odd values
 * beforehand to see how far a parse got. The later tests use huge or deeply nested values to bound
 * recursion and log length.
 */
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "game/account/InitializationPlayer.h"
#include "game/armoury/GunCreateManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/TitleDataConvert.h"
#include "game/foundation/TitleDataParser.h"

namespace {
using Json = TitleDataConvert::Json;
using Result = GameCloudPreference::ParseResult;

// The shipped title-data seed, as the backend serves it: texts as they are, objects as JSON text.
std::map<std::string, std::string> SeedTitleData() {
    // A file that cannot be opened yields empty text, and the JSON parse below then throws, so the
    // fixture fails instead of running on no data.
    std::ifstream file(std::string(TANKS_DATA_DIR) + "/backend/titleData.json");
    std::stringstream text;
    text << file.rdbuf();
    std::map<std::string, std::string> data;
    Json seed = Json::parse(text.str());
    // Texts are stored without their JSON quotes, because Parse takes a key such as serverVersion
    // as bare text. The map sorts by key, so the order of the seed file is lost here.
    for (auto &[key, value] : seed.items())
        data[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return data;
}

class TitleData : public testing::Test {
protected:
    void SetUp() override {
        // These arrays are static and a parse writes to them. They are saved here and put back in
        // TearDown so that no other test sees this one's values.
        savedLvl = GunCreateManager::lvlOpen;
        savedTime = GunCreateManager::timeOpen;
        config = GameObject::Create("GameCloudPreference")->AddComponent<GameCloudPreference>();
        // Equal to or above the seed's server version, so an unchanged seed passes the version
        // gate.
        config->clientVersion = 1.0f;
        data = SeedTitleData();
    }
    void TearDown() override {
        GunCreateManager::lvlOpen = savedLvl;
        GunCreateManager::timeOpen = savedTime;
    }
    // Replaces one member of a key's object.
    void SetMember(const std::string &key, const std::string &member, const std::string &jsonValue) {
        // jsonValue is itself JSON, so a text needs its own quotes: "\"2.5\"" stores a string and
        // "100" a number. The key must already hold an object, since an absent one would give
        // empty text and make the parse throw.
        Json doc = Json::parse(data[key]);
        doc[member] = Json::parse(jsonValue);
        data[key] = doc.dump();
    }
    EngineContext ctx;
    GameCloudPreference *config = nullptr;
    std::map<std::string, std::string> data;
    std::array<int, 6> savedLvl{}, savedTime{};
};
} // namespace

// Numbers with a fraction go to the nearest integer, and halves go to the even one: 2.5 gives 2,
// 3.5 gives 4 and -2.5 gives -2. Texts may carry a sign and outer spaces but no fraction. Null
// counts as 0, while anything beyond 32 bits is refused and not clamped.
TEST(TitleDataConvert, IntConversions) {
    struct Case {
        const char *json;
        std::optional<int> expected;
    } cases[] = {
        {"7", 7},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"1e2", 100},
        {"1e20", std::nullopt},
        {"\"12\"", 12},
        {"\" -12 \"", -12},
        {"\"+5\"", 5},
        {"\"1.5\"", std::nullopt},
        {"\"\"", std::nullopt},
        {"\"12a\"", std::nullopt},
        {"true", 1},
        {"false", 0},
        {"null", 0},
        {"{}", std::nullopt},
        {"[1]", std::nullopt},
        {"\"+-5\"", std::nullopt},
    };
    for (auto &c : cases)
        EXPECT_EQ(TitleDataConvert::ToInt(Json::parse(c.json)), c.expected) << c.json;
}

// Stricter than the integer rules: null and booleans are refused here. Texts may use an exponent
// and outer spaces, but a decimal comma, "nan" and "inf" are no numbers, so a non-finite value
// cannot enter the balance this way.
TEST(TitleDataConvert, FloatConversions) {
    struct Case {
        const char *json;
        std::optional<float> expected;
    } cases[] = {
        {"100", 100.0f},           {"0.25", 0.25f},        {"\"3.3\"", 3.3f},         {"\" -1.5e1 \"", -15.0f},
        {"\"1,5\"", std::nullopt}, {"null", std::nullopt}, {"\"nan\"", std::nullopt}, {"\"inf\"", std::nullopt},
        {"true", std::nullopt},    {"{}", std::nullopt},   {"\"abc\"", std::nullopt},
    };
    for (auto &c : cases)
        EXPECT_EQ(TitleDataConvert::ToFloat(Json::parse(c.json)), c.expected) << c.json;
}

// Accepts booleans and the words true and false in either case, with outer spaces allowed. The
// number 1 is refused, although ToInt turns true into 1.
TEST(TitleDataConvert, FlagConversions) {
    struct Case {
        const char *json;
        std::optional<bool> expected;
    } cases[] = {
        {"true", true},      {"false", false},          {"\"TRUE\"", true},   {"\" False \"", false},
        {"1", std::nullopt}, {"\"yes\"", std::nullopt}, {"{}", std::nullopt}, {"null", std::nullopt},
    };
    for (auto &c : cases)
        EXPECT_EQ(TitleDataConvert::ToFlag(Json::parse(c.json)), c.expected) << c.json;
}

TEST_F(TitleData, TheShippedSeedParsesCompletely) {
    // The game's 24 keys and the upgrade drawing prices, which only the server reads.
    ASSERT_EQ(data.size(), 25u);
    // Keys() is the parser's own list. A key missing from the seed would make the parse fail, and
    // this names the one that is missing.
    for (auto &key : TitleDataParser::Keys())
        EXPECT_TRUE(data.count(key)) << key;
    EXPECT_EQ(config->Parse(data), Result::Complete);
    EXPECT_EQ(config->levelProgressions.size(), 21u);
    EXPECT_EQ(config->premiumDamage.size(), 6u);
    EXPECT_EQ(config->pencilPaperPrices.size(), config->pencilGoldPrices.size());
    EXPECT_FLOAT_EQ(config->smallTank_2_Speed, 3.3f);
    EXPECT_EQ(config->premiumGunDurability, 15);
}

// A missing enabled counts as off, and a missing endDate gives empty text. An enabled that ToFlag
// refuses, such as 1, fails the parse instead of being read as on or off.
TEST_F(TitleData, MaintenanceGate) {
    struct Case {
        const char *maintenance;
        Result expected;
        const char *endDate;
    } cases[] = {
        {R"({"enabled":true,"endDate":"12:00"})", Result::Maintenance, "12:00"},
        {R"({"enabled":"TRUE","endDate":"soon"})", Result::Maintenance, "soon"},
        {R"({"enabled":true})", Result::Maintenance, ""},
        {R"({"enabled":1,"endDate":"x"})", Result::Failed, ""},
        {R"({})", Result::Complete, ""},
        {R"({"enabled":false,"endDate":"x"})", Result::Complete, ""},
        {R"([true])", Result::Failed, ""},
        {R"(not json)", Result::Failed, ""},
    };
    for (auto &c : cases) {
        // Planted anew on every pass, because a Complete parse overwrites both. If they survive,
        // the gate ended the parse before the version or any list was stored.
        config->levelProgressions = {42};
        config->serverVersion = -1.0f;
        data["maintenance"] = c.maintenance;
        std::string endDate;
        EXPECT_EQ(config->Parse(data, &endDate), c.expected) << c.maintenance;
        EXPECT_EQ(endDate, c.endDate) << c.maintenance;
        if (c.expected != Result::Complete) {
            EXPECT_EQ(config->levelProgressions, std::vector<int>{42}) << c.maintenance;
            EXPECT_EQ(config->serverVersion, -1.0f) << c.maintenance;
        }
    }
}

// A client at or above the server version passes, so 1.5 passes against 1.2. The server version is
// stored even when the client is out of date, since the message to the player needs it. Text that
// is no finite number leaves the old -1 in place.
TEST_F(TitleData, VersionGate) {
    struct Case {
        float client;
        const char *server;
        Result expected;
        float storedServer;
    } cases[] = {
        {1.0f, "1.0", Result::Complete, 1.0f},   {1.0f, "1.01", Result::OutOfDate, 1.01f},
        {1.5f, " 1.2 ", Result::Complete, 1.2f}, {NAN, "1.0", Result::OutOfDate, 1.0f},
        {1.0f, "1,0", Result::Failed, -1.0f},    {1.0f, "NaN", Result::Failed, -1.0f},
    };
    for (auto &c : cases) {
        // A NaN client must count as out of date. Every ordered comparison with NaN is false, so a
        // test written as "client < server" would let it through; the gate has to ask whether the
        // client is at least the server version.
        config->clientVersion = c.client;
        config->serverVersion = -1.0f;
        config->slotPrices = {7};
        data["serverVersion"] = c.server;
        EXPECT_EQ(config->Parse(data), c.expected) << c.server;
        EXPECT_FLOAT_EQ(config->serverVersion, c.storedServer) << c.server;
        // The price list is read only after the version gate, so the planted 7 shows that nothing
        // behind the gate ran.
        if (c.expected != Result::Complete) {
            EXPECT_EQ(config->slotPrices, std::vector<int>{7}) << c.server;
        }
    }
}

TEST_F(TitleData, MemberConversionsInTheParse) {
    // The list takes its values in the order of the text and each goes through ToInt: 2.5, 3.5,
    // "12", null and true become 2, 4, 12, 0 and 1.
    data["levelProgressions"] = R"({"a":2.5,"b":3.5,"c":"12","d":null,"e":true})";
    SetMember("tankPrefs", "smallTank_1_Health", "100");
    SetMember("droppedObjsPrefs", "bombRadius", "\"2.5\"");
    EXPECT_EQ(config->Parse(data), Result::Complete);
    EXPECT_EQ(config->levelProgressions, (std::vector<int>{2, 4, 12, 0, 1}));
    EXPECT_FLOAT_EQ(config->smallTank_1_Health, 100.0f);
    EXPECT_FLOAT_EQ(config->bombRadius, 2.5f);
}

// The bad values are an integer out of range, a text that is no number, an object in place of a
// number, an array in place of an object, and null for a float.
TEST_F(TitleData, AFailureStopsThereAndKeepsWhatWasStored) {
    struct Case {
        const char *key;
        const char *value;
    } cases[] = {
        {"pensAccuracy", R"({"0":1e20})"},
        {"pensAccuracy", R"({"0":"x"})"},
        {"pensAccuracy", R"({"0":{}})"},
        {"pensAccuracy", R"([1,2])"},
        {"tankPrefs", R"({"smallTank_1_Speed":null})"},
    };
    for (auto &c : cases) {
        // Each case works on a copy, so the fault of one does not carry over into the next.
        auto bad = data;
        bad[c.key] = c.value;
        // slotPrices comes after the broken keys in the parse order, so the 9 survives only if the
        // parse really stopped.
        config->slotPrices = {9};
        EXPECT_EQ(config->Parse(bad), Result::Failed) << c.key << c.value;
        EXPECT_EQ(config->levelProgressions.size(), 21u) << "keys before the failure are stored";
        EXPECT_EQ(config->slotPrices, std::vector<int>{9}) << "keys after the failure are not read";
    }
    auto missing = data;
    // An absent key is a failure like a bad value; no default takes its place.
    missing.erase("upgradeTimers");
    EXPECT_EQ(config->Parse(missing), Result::Failed);
    EXPECT_EQ(config->Parse({}), Result::Failed);
}

TEST_F(TitleData, AMissingCurrencyShortensItsList) {
    // Entry "0" has no GO, so nothing is added to the gold list for it. The 5 of entry "1" lands
    // at index 0, and the gold list no longer lines up with the paper list.
    data["pencilPrices"] = R"({"0":{"PA":1,"GL":2},"1":{"PA":3,"GL":4,"GO":5}})";
    EXPECT_EQ(config->Parse(data), Result::Complete);
    EXPECT_EQ(config->pencilPaperPrices, (std::vector<int>{1, 3}));
    EXPECT_EQ(config->pencilGoldPrices, (std::vector<int>{5}));
}

TEST_F(TitleData, ResearchTablesByPosition) {
    // Member names play no part here. The first six values fill the six slots, and 7 and 8 are
    // dropped.
    data["createBasaGunTime"] = R"({"a":1,"b":2,"c":3,"d":4,"e":5,"f":6,"g":7,"h":8})";
    EXPECT_EQ(config->Parse(data), Result::Complete);
    EXPECT_EQ(GunCreateManager::timeOpen, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));

    // The 60s show how far a failed parse writes: five members fill slots 0 to 4 before the
    // missing sixth fails it, and slot 5 keeps its 60. Slots already written are not rolled back.
    GunCreateManager::timeOpen.fill(60);
    data["createBasaGunTime"] = R"({"a":1,"b":2,"c":3,"d":4,"e":5})";
    EXPECT_EQ(config->Parse(data), Result::Failed);
    EXPECT_EQ(GunCreateManager::timeOpen, (std::array<int, 6>{1, 2, 3, 4, 5, 60}));
}

TEST_F(TitleData, PremiumBonusesFollowTheTextOrder) {
    // The rocket entry comes first in the text, so its 60, 61 and 62 lead the three lists. Inside
    // an entry the members are found by name: the paper gun lists RateOfFire first, yet its 12
    // still goes to the rate list. GoldDayGift sits between them without taking a place.
    data["monetizationPrefs"] =
        R"({"RocketGunPremium":{"Damage":60,"Range":61,"RateOfFire":62},"GoldDayGift":3,
            "PaperGunPremium":{"RateOfFire":12,"Damage":10,"Range":11}})";
    EXPECT_EQ(config->Parse(data), Result::Complete);
    EXPECT_EQ(config->premiumDamage, (std::vector<int>{60, 10}));
    EXPECT_EQ(config->premiumRange, (std::vector<int>{61, 11}));
    EXPECT_EQ(config->premiumRateOfFire, (std::vector<int>{62, 12}));
    EXPECT_EQ(config->goldDayGift, 3);
}

// The position of a gun in the text does not matter. RocketGun comes before PaperGun here, and
// each still fills its own list. A gun the text leaves out keeps its list, which is empty on this
// fresh component. Prices work alike: PA goes to the paper list although GO is written first.
TEST_F(TitleData, KindListsAreFoundByName) {
    data["upgradeTimers"] = R"({"RocketGun":{"a":9,"b":8},"PaperGun":{"a":1}})";
    data["upgradePrices"] = R"({"ElectricityGun":{"s1":{"GO":5,"PA":1,"GL":2}}})";
    EXPECT_EQ(config->Parse(data), Result::Complete);
    EXPECT_EQ(config->upgradeTimerRocketGun, (std::vector<int>{9, 8}));
    EXPECT_EQ(config->upgradeTimerPaperGun, std::vector<int>{1});
    EXPECT_TRUE(config->upgradeTimerLaserGun.empty());
    EXPECT_EQ(config->upgradePriceElectroGun_Paper, std::vector<int>{1});
    EXPECT_EQ(config->upgradePriceElectroGun_Gold, std::vector<int>{5});
}

TEST_F(TitleData, ASecondLoadReplacesTheListsInsteadOfAppending) {
    EXPECT_EQ(config->Parse(data), Result::Complete);
    data["levelProgressions"] = R"({"0":5,"1":6})";
    EXPECT_EQ(config->Parse(data), Result::Complete);
    EXPECT_EQ(config->levelProgressions, (std::vector<int>{5, 6}));
    // Appending would have doubled these to 12 and 18, although their keys did not change between
    // the loads.
    EXPECT_EQ(config->premiumDamage.size(), 6u);
    EXPECT_EQ(config->tankGoldPrices.size(), 9u);
}

TEST_F(TitleData, AHalfFailedLoadDoesNotShiftTheNext) {
    auto bad = data;
    // The first member converts and the second fails, so this load breaks off in the middle of a
    // list.
    bad["pensAccuracy"] = R"({"0":1,"1":"x"})";
    EXPECT_EQ(config->Parse(bad), Result::Failed);
    EXPECT_EQ(config->Parse(data), Result::Complete);
    // A value left over from the broken load would push the seed's 50 from the front or raise the
    // count above 9.
    EXPECT_EQ(config->pencilsAccuracy.front(), 50);
    EXPECT_EQ(config->pencilsAccuracy.size(), 9u);
}

TEST_F(TitleData, LocalDataPutsBackTheBalanceOnly) {
    // Gives one balance value a number far from the local one, so the 280 below can only come from
    // LoadLocalData.
    data["tankPrefs"] = R"({"heavyTank_3_Health":1})";
    EXPECT_EQ(config->Parse(data), Result::Complete);
    auto levels = config->levelProgressions;
    config->LoadLocalData();
    EXPECT_FLOAT_EQ(config->heavyTank_3_Health, 280.0f);
    EXPECT_FLOAT_EQ(config->smallTank_3_Speed, 3.6f);
    EXPECT_FLOAT_EQ(config->rangeElectricity, 5.6f);
    EXPECT_FLOAT_EQ(config->rateOfFireFirstRifle, -23.0f);
    EXPECT_FLOAT_EQ(config->damageRadiusMulti, 1.2f);
    // Progression and durability came with the title data and are no part of the local balance, so
    // they must come through unchanged.
    EXPECT_EQ(config->levelProgressions, levels);
    EXPECT_EQ(config->premiumGunDurability, 15);
}

TEST_F(TitleData, ShowLogWritesTheBalanceInItsOrder) {
    // The local values make each line predictable. Messages are compared in the std::to_string
    // form, so 3.3 must be logged as "3.300000".
    config->LoadLocalData();
    LogCapture log;
    config->ShowLog();
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 74u);
    EXPECT_EQ(lines[1].message, std::to_string(3.0f));  // medium level 1 speed
    EXPECT_EQ(lines[3].message, std::to_string(3.3f));  // small level 2 speed
    EXPECT_EQ(lines[72].message, std::to_string(1.2f)); // damageRadiusMulti before maxNeighbors
    EXPECT_EQ(lines[73].message, std::to_string(3.0f));
}

// Nothing here connects the two components by hand; OnTitleData has to reach the login chain
// itself. A refusal leaves a status line and a timer of 999, while a good answer leaves the line
// empty and sets the timer to 9.
TEST_F(TitleData, TheAnswerHandsOverToTheLoginChain) {
    auto *init = GameObject::Create("init")->AddComponent<InitializationPlayer>();
    struct Case {
        const char *maintenance;
        const char *server;
        const char *status; // the loading screen's line after the hand-over
        float timer;        // the login chain's step timer after it
    } cases[] = {
        {R"({"enabled":true,"endDate":"noon"})", "1.0", "Maintenance of server until noon", 999.0f},
        {R"({})", "2.0", "network_versionError1: 1\nnetwork_versionError2: 2", 999.0f},
        {R"({})", "1.0", "", 9.0f}, // the profile load starts: the timer is reset
    };
    for (auto &c : cases) {
        data["maintenance"] = c.maintenance;
        data["serverVersion"] = c.server;
        init->statusLine.clear();
        // A starting value of 1 differs from both outcomes, so either result proves that the
        // hand-over wrote the timer.
        init->timeOutTimer = 1.0f;
        config->OnTitleData(data);
        EXPECT_EQ(init->statusLine, c.status) << c.server;
        EXPECT_FLOAT_EQ(init->timeOutTimer, c.timer) << c.server;
    }
}

namespace {
// A JSON text nested depth levels deep: arrays, or objects whose one member is "a".
std::string Nested(size_t depth, bool objects = false) {
    // Nested(2) is "[[1]]" and Nested(2, true) is {"a":{"a":1}}. An object level takes five
    // characters to open and one to close, so the reserve of 6 per level plus the digit is exact
    // for objects and ample for arrays.
    std::string text;
    text.reserve(depth * 6 + 1);
    for (size_t i = 0; i < depth; ++i)
        text += objects ? "{\"a\":" : "[";
    text += "1";
    for (size_t i = 0; i < depth; ++i)
        text += objects ? '}' : ']';
    return text;
}

// Far deeper than a thread's stack allows a recursive walk to go.
constexpr size_t Deep = 200000;
} // namespace

TEST(TitleDataConvert, WritingIsCompactAndStopsAtItsLimit) {
    // Write must match dump() byte for byte, and with a limit it must give the first bytes of the
    // same text. ToText differs only for a JSON string, which comes back without quotes or
    // escapes.
    Json value = Json::parse(R"({"b":[1,2.5,"x\"y",null,{}],"a":{"c":[]},"t":true})");
    EXPECT_EQ(TitleDataConvert::Write(value), value.dump());
    EXPECT_EQ(TitleDataConvert::Write(value, 7), value.dump().substr(0, 7));
    EXPECT_EQ(TitleDataConvert::ToText(value), value.dump());
    EXPECT_EQ(TitleDataConvert::ToText(Json("plain")), "plain");

    // It keeps its own stack; a recursive writing would also do at this depth, the point is the result.
    EXPECT_EQ(TitleDataConvert::Write(Json::parse(Nested(10000))), Nested(10000));
    // Each object level opens with five characters, so a limit of 10 ends right after the second.
    // The cut result is not valid JSON.
    EXPECT_EQ(TitleDataConvert::Write(Json::parse(Nested(10000, true)), 10), "{\"a\":{\"a\":");
}

// The result is the deepest level reached, found by scanning characters, so the text need not be
// valid JSON. Brackets inside quotes do not count, an escaped quote does not end a text, but a
// quote after an escaped backslash does. Closing brackets without a partner do not push the count
// below zero: "]]]]{" still gives 1.
TEST(TitleDataConvert, NestingDepthIsCountedOutsideTexts) {
    struct Case {
        std::string text;
        size_t depth;
    } cases[] = {
        {"12", 0},
        {"{}", 1},
        {R"({"a":[1,{"b":[]}],"c":{}})", 4},
        {R"({"[[[":"{{{"})", 1},
        {R"({"a\"[[":"\\"})", 1},
        {R"({"a":"\\"}[[)", 2},
        {"]]]]{", 1},
        {Nested(Deep), Deep},
    };
    for (auto &c : cases)
        EXPECT_EQ(TitleDataConvert::NestingDepth(c.text), c.depth) << c.text.substr(0, 40);
}

// The limit covers the whole JSON text, quotes included. ExcerptLength - 2 letters plus two quotes
// just fit, and one letter more is cut. The three dots come on top, hence the allowance of 3.
TEST(TitleDataConvert, ExcerptsAreBounded) {
    struct Case {
        std::string text;
        bool cut;
    } cases[] = {
        {"[1,2,3]", false},
        {"\"" + std::string(TitleDataConvert::ExcerptLength - 2, 'x') + "\"", false},
        {"\"" + std::string(TitleDataConvert::ExcerptLength - 1, 'x') + "\"", true},
        {Nested(1000), true},
        {"\"" + std::string(100000, 'x') + "\"", true},
    };
    for (auto &c : cases) {
        // A parsed value and raw text go through different overloads, and both must cut at the
        // same place.
        std::string fromValue = TitleDataConvert::Excerpt(Json::parse(c.text));
        std::string fromText = TitleDataConvert::Excerpt(c.text);
        for (const std::string *e : {&fromValue, &fromText}) {
            EXPECT_LE(e->size(), TitleDataConvert::ExcerptLength + 3) << c.text.substr(0, 20);
            EXPECT_EQ(e->size() >= 3 && e->compare(e->size() - 3, 3, "...") == 0, c.cut) << c.text.substr(0, 20);
        }
    }
    // A cut never splits a character: "é" is two bytes, and 120 of them fill 240.
    std::string accents;
    for (int i = 0; i < 200; ++i)
        accents += "\xC3\xA9";
    std::string excerpt = TitleDataConvert::Excerpt(accents);
    EXPECT_EQ(excerpt, accents.substr(0, TitleDataConvert::ExcerptLength) + "...");
}

TEST_F(TitleData, ADeeplyNestedValueEndsTheParseWithAShortLog) {
    // The limit applies to the whole text of a key. MaxNesting levels inside PaperGun lie within
    // one more object, which makes the last row exactly one level too deep. The deepest rows would
    // overflow the stack if anything walked or wrote them recursively.
    struct Case {
        const char *key;
        const char *member;
        std::string value;
    } cases[] = {
        {"maintenance", "endDate", Nested(Deep)},
        {"pensAccuracy", "0", Nested(Deep)},
        {"tankPrefs", "smallTank_1_Speed", Nested(Deep, true)},
        {"monetizationPrefs", "PaperGunPremium", Nested(Deep)},
        {"droppedObjsPrefs", "healHP", Nested(Deep, true)},
        // Not even a member that would be skipped may nest that deep.
        {"weaponPrefs", "notAField", Nested(Deep)},
        {"upgradeTimers", "PaperGun", Nested(TitleDataParser::MaxNesting, true)},
    };
    for (auto &c : cases) {
        auto deep = data;
        Json doc = Json::parse(deep[c.key]);
        // Null marks the place of the member, whether it was there before or not. The replacement
        // below then covers the name plus seven characters: two quotes, the colon and the four
        // letters of null.
        doc[c.member] = nullptr;
        std::string text = doc.dump();
        // The member's value goes into the text as it stands, so nothing here has to write it.
        text.replace(text.find("\"" + std::string(c.member) + "\":null"), std::strlen(c.member) + 7,
                     "\"" + std::string(c.member) + "\":" + c.value);
        deep[c.key] = text;
        // If -7 is still there after the parse, the parse ended before it reached the last key.
        config->bombTurnsDuration = -7; // the last key's first member
        LogCapture log;
        EXPECT_EQ(config->Parse(deep), Result::Failed) << c.key;
        EXPECT_EQ(config->bombTurnsDuration, -7) << c.key;
        auto lines = log.Lines();
        // ASSERT, because lines[0] is read right after it.
        ASSERT_EQ(lines.size(), 1u) << c.key;
        // The message must name the key and stay short even though the value is hundreds of
        // thousands of characters long.
        EXPECT_LT(lines[0].message.size(), 200u) << c.key;
        EXPECT_NE(lines[0].message.find("Title data \"" + std::string(c.key) + "\""), std::string::npos)
            << lines[0].message;
    }

    // Up to the limit the value is read as usual; a shallow end date that is no text shows as JSON.
    data["upgradeTimers"] = "{\"PaperGun\":" + Nested(TitleDataParser::MaxNesting - 1, true) + "}";
    // With the surrounding object this text is exactly MaxNesting deep, so it passes the depth
    // check. It then fails because "a" holds an object where an integer is due.
    EXPECT_EQ(config->Parse(data), Result::Failed) << "read, and refused as no integer";
    // upgradeTimers still holds the refused value. The result is Maintenance and not Failed
    // because the gate ends the parse before that key is read.
    data["maintenance"] = R"({"enabled":true,"endDate":[["noon"]]})";
    std::string endDate;
    EXPECT_EQ(config->Parse(data, &endDate), Result::Maintenance);
    EXPECT_EQ(endDate, R"([["noon"]])");
}

// The long part differs from row to row: the value itself, a member's value, blanks between
// brackets and a member's name. The blanks would vanish from a parsed and rewritten array, so the
// dots expected there require an excerpt of the text as it arrived.
TEST_F(TitleData, ALongBadValueIsLoggedAsAnExcerpt) {
    struct Case {
        const char *key;
        std::string value;
    } cases[] = {
        {"serverVersion", std::string(50000, '9') + "x"},
        {"pensAccuracy", "{\"0\":\"" + std::string(50000, 'x') + "\"}"},
        {"levelProgressions", "[" + std::string(50000, ' ') + "]"},
        {"tankLevels", "{\"" + std::string(50000, 'k') + "\":{}}"},
    };
    for (auto &c : cases) {
        auto bad = data;
        bad[c.key] = c.value;
        LogCapture log;
        EXPECT_EQ(config->Parse(bad), Result::Failed) << c.key;
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.key;
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_LT(lines[0].message.size(), 400u) << c.key;
        EXPECT_NE(lines[0].message.find("..."), std::string::npos) << c.key;
    }
}

// Lists filled by member name change only when that member is present; an empty object counts as
// present and empties its list. The three premium bonus lists change together: one premium entry
// with only Damage gives {8} for damage and leaves range empty. A key that is one table as a
// whole, such as pencilPrices, empties its lists when its object is empty.
TEST_F(TitleData, AnAbsentMemberKeepsItsListAndAPresentOneReplacesIt) {
    using List = GameCloudPreference::List;
    using Field = List GameCloudPreference::*;
    struct Case {
        const char *key;
        const char *value;
        std::vector<Field> kept; // hold what the shipped seed gave them
        Field replaced;          // holds expected instead
        List expected;
    } cases[] = {
        {"upgradeTimers",
         R"({"RocketGun":{"a":7}})",
         {&GameCloudPreference::upgradeTimerPaperGun, &GameCloudPreference::upgradeTimerLaserGun},
         &GameCloudPreference::upgradeTimerRocketGun,
         {7}},
        {"monetizationUpgradeTimersViaGolds",
         R"({"BulletGun":{}})",
         {&GameCloudPreference::upgradeTimerViaGoldPaperGun, &GameCloudPreference::upgradeTimerViaGoldRocketGun},
         &GameCloudPreference::upgradeTimerViaGoldBulletGun,
         {}},
        {"upgradePrices",
         R"({"LaserGun":{"0":{"PA":1,"GL":2,"GO":3}}})",
         {&GameCloudPreference::upgradePriceBulletGun_Paper, &GameCloudPreference::upgradePriceBulletGun_Glue,
          &GameCloudPreference::upgradePriceBulletGun_Gold},
         &GameCloudPreference::upgradePriceLaserGun_Gold,
         {3}},
        {"monetizationOfficialShop",
         R"({"PremiumGluesPrice":{"0":4}})",
         {&GameCloudPreference::premiumGoldsAmount, &GameCloudPreference::premiumPaperGluePrice},
         &GameCloudPreference::premiumGluesPrice,
         {4}},
        {"monetizationPrefs",
         R"({"GoldDayGift":9})",
         {&GameCloudPreference::premiumDamage, &GameCloudPreference::premiumRange,
          &GameCloudPreference::premiumRateOfFire},
         nullptr,
         {}},
        {"monetizationPrefs", R"({"GrenadeGunPremium":{"Damage":8}})", {}, &GameCloudPreference::premiumDamage, {8}},
        {"monetizationPrefs", R"({"GrenadeGunPremium":{"Damage":8}})", {}, &GameCloudPreference::premiumRange, {}},
        {"pencilPrices", R"({})", {&GameCloudPreference::tankGoldPrices}, &GameCloudPreference::pencilGoldPrices, {}},
    };
    for (auto &c : cases) {
        // Loads the full seed again before each case, so the lists do not depend on what the
        // previous case changed.
        ASSERT_EQ(config->Parse(data), Result::Complete);
        std::vector<List> seeded;
        for (Field f : c.kept) {
            seeded.push_back(config->*f);
            // An empty list would look kept even if the parse had cleared it, so the comparison
            // below needs a list with content.
            EXPECT_FALSE(seeded.back().empty()) << c.key;
        }
        auto changed = data;
        changed[c.key] = c.value;
        EXPECT_EQ(config->Parse(changed), Result::Complete) << c.key << c.value;
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(config->*c.kept[i], seeded[i]) << c.key << c.value;
        // A null member pointer marks the case in which no list may change; using it to reach a
        // list would be undefined.
        if (c.replaced) {
            EXPECT_EQ(config->*c.replaced, c.expected) << c.key << c.value;
        }
    }
}
