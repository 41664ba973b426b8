// The game's title-data parse. The input is the backend's answer, one value per line for the keys in the
// order in which they are asked for (fewer lines leave the later keys missing). Any answer must be parsed
// without a crash or an unbounded log line, and a second parse of the same answer must leave the
// configuration as the first did: lists are replaced by what is there, never appended to.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Log.h"
#include "game/armoury/GunCreateManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/TitleDataParser.h"

namespace {
using List = GameCloudPreference::List;

// Every list shape the parse fills: plain, price triples, premium members, kind members, shop packs.
const List GameCloudPreference::*const Lists[] = {
    &GameCloudPreference::levelProgressions,
    &GameCloudPreference::pencilGoldPrices,
    &GameCloudPreference::tankPaperPrices,
    &GameCloudPreference::pencilsAccuracy,
    &GameCloudPreference::basaGunTimeViaGolds,
    &GameCloudPreference::premiumDamage,
    &GameCloudPreference::premiumRateOfFire,
    &GameCloudPreference::slotPrices,
    &GameCloudPreference::upgradeTimerViaGoldRocketGun,
    &GameCloudPreference::upgradePriceElectroGun_Gold,
    &GameCloudPreference::upgradeTimerLaserGun,
    &GameCloudPreference::premiumPaperGluePrice,
};

struct Snapshot {
    TitleDataParser::Result result;
    std::string endDate;
    std::vector<List> lists;
    std::vector<uint32_t> balance; // bit patterns, so that NaN equals NaN
    std::array<int, 6> lvlOpen, timeOpen;
    int ints[4];

    bool operator==(const Snapshot &) const = default;
};

Snapshot Take(GameCloudPreference &config, TitleDataParser &parser, TitleDataParser::Result result) {
    Snapshot s{result,
               parser.EndDate(),
               {},
               {},
               GunCreateManager::lvlOpen,
               GunCreateManager::timeOpen,
               {config.goldDayGift, config.premiumGunDurability, config.goldsAmount, config.healHP}};
    for (auto list : Lists)
        s.lists.push_back(config.*list);
    for (auto &[name, field] : TitleDataParser::BalanceFields(config)) {
        uint32_t bits = 0;
        std::memcpy(&bits, field, sizeof bits);
        s.balance.push_back(bits);
    }
    uint32_t version = 0;
    std::memcpy(&version, &config.serverVersion, sizeof version);
    s.balance.push_back(version);
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    TitleDataParser::Answer answer;
    const auto &keys = TitleDataParser::Keys();
    std::string text(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    for (size_t k = 0; k < keys.size() && start <= text.size(); ++k) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        answer[keys[k]] = text.substr(start, end - start);
        start = end + 1;
    }

    GameCloudPreference config;
    config.clientVersion = 1.0f;
    LogCapture log;
    TitleDataParser first(config, answer);
    Snapshot once = Take(config, first, first.Parse());
    TitleDataParser second(config, answer);
    Snapshot twice = Take(config, second, second.Parse());
    if (!(once == twice))
        std::abort();
    for (const LogLine &line : log.Lines())
        if (line.message.size() > 400)
            std::abort();
    return 0;
}
