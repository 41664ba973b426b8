#pragma once
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/foundation/TitleDataConvert.h"

class GameCloudPreference;

// Applies the backend's answer to the title-data request to the configuration: the maintenance and
// version gates, then the other 22 keys in their fixed order, and the research screen's open levels
// and times. The first value that does not fit ends it with an error log naming the key and the
// member and showing a bounded excerpt of the value; what was stored before stays. A value nested
// deeper than MaxNesting ends it the same way, before it is read.
//
// A list is replaced by its member's entries when that member is there (a key's object for the
// plain and the pen and tank price lists, a gun kind's member, a shop pack's member, the premium
// members together) and keeps its value when the title data leave the member out. So a reload takes
// the new values, and a parse that stopped half-way cannot shift positions next time.
//
// It needs nothing of the scene or the backend, so it can be driven by itself (tests, the fuzzer).
class TitleDataParser {
public:
    using Answer = std::map<std::string, std::string>;
    // The deepest nesting a value may have; the title data need four levels. The JSON reader copies
    // nested values recursively as an object grows, so a deeper value is refused before it is read.
    static constexpr size_t MaxNesting = 32;
    enum class Result { Complete, Maintenance, OutOfDate, Failed };

    TitleDataParser(GameCloudPreference &config, const Answer &answer) : config(config), answer(answer) {}

    Result Parse();
    // The maintenance end date, once the maintenance gate has stopped the parse.
    const std::string &EndDate() const { return endDate; }

    // The 24 title-data keys, in the order in which they are asked for.
    static const std::vector<std::string> &Keys();
    // The 74 balance values of the configuration in declaration order, by name.
    static std::vector<std::pair<const char *, float *>> BalanceFields(GameCloudPreference &config);

private:
    using Json = TitleDataConvert::Json;
    using List = std::vector<int>;

    bool Gates(Result &stop);
    const std::string *Raw(const std::string &key);
    bool Object(const std::string &key, Json &doc);
    bool Int(const std::string &key, const std::string &member, const Json &value, int &out);
    bool Float(const std::string &key, const std::string &member, const Json &value, float &out);
    bool Append(const std::string &key, const std::string &member, const Json &value, List &list);
    bool AppendAll(const std::string &key, const std::string &where, const Json &object, List &list);
    bool AppendPrices(const std::string &key, const std::string &where, const Json &object, List &paper, List &glue,
                      List &gold);
    // Empties a list the first time its member is met in this parse.
    void Replace(List &list);
    bool Fail(const std::string &key, const std::string &member, const std::string &why);

    bool PlainList(const char *key, List &list);
    bool PriceLists(const char *key, List &paper, List &glue, List &gold);
    bool ResearchTable(const char *key, std::array<int, 6> &table);
    bool NamedFloats(const char *key, size_t first, size_t count);
    bool KindLists(const char *key, const std::array<List *, 6> &lists);
    bool MonetizationPrefs();
    bool UpgradePrices();
    bool OfficialShop();
    bool DroppedObjects();

    GameCloudPreference &config;
    const Answer &answer;
    std::string endDate;
    std::vector<const List *> replaced;
};
