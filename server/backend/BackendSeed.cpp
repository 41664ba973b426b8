/*
 * Fills title data, catalog and news from JSON files in one transaction. LoadIfEmpty reads each
 * file and passes it to a loader, which checks its shape and throws on the first bad entry. The
 * single catch in LoadIfEmpty turns any such error into a log line, and because Commit was not
 * reached, what earlier files had written is dropped too.
 */
#include "BackendSeed.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "BackendProtocol.h"
#include "BackendStore.h"
#include "SqliteTransaction.h"
#include "engine/Log.h"

namespace {
using Json = nlohmann::ordered_json;

// Only a missing file may be forgiven, when it is not required. A file that opens but does not
// parse throws either way, so a broken optional file also stops the seed.
std::optional<Json> ReadFile(const std::string &path, bool required) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (required)
            throw std::runtime_error("cannot read " + path);
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::parse_error &e) {
        // The parser's message does not say which file it was reading, so the path is put in
        // front.
        throw std::runtime_error(path + ": " + e.what());
    }
}

// The text "abc" is stored as abc without its quotes, the number 5 as 5.
std::string AsText(const Json &value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

void LoadTitleData(BackendStore &store, const Json &data) {
    if (!data.is_object())
        throw std::runtime_error("titleData.json must hold an object");
    for (const auto &[key, value] : data.items())
        store.SetTitleData(key, AsText(value));
}

void LoadCatalog(BackendStore &store, const Json &catalog) {
    if (!catalog.is_array())
        throw std::runtime_error("catalog.json must hold an array");
    for (const Json &entry : catalog) {
        CatalogRecord item;
        item.itemId = entry.at("itemId").get<std::string>();
        item.displayName = entry.value("displayName", "");
        for (const auto &[code, amount] : entry.at("prices").items()) {
            // A mistyped currency code fails the whole seed instead of leaving a price in a
            // currency that no balance list has.
            if (std::find(std::begin(BackendProtocol::CurrencyCodes), std::end(BackendProtocol::CurrencyCodes), code) ==
                std::end(BackendProtocol::CurrencyCodes))
                throw std::runtime_error("catalog item " + item.itemId + " has an unknown currency " + code);
            int price = amount.get<int>();
            // Zero is a valid price. A negative one is caught here so that the error names the
            // item, which the table's own CHECK would not.
            if (price < 0)
                throw std::runtime_error("catalog item " + item.itemId + " has a negative price");
            item.prices.emplace_back(code, price);
        }
        store.AddCatalogItem(item);
    }
}

void LoadNews(BackendStore &store, const Json &news) {
    if (!news.is_array())
        throw std::runtime_error("news.json must hold an array");
    for (const Json &entry : news)
        store.AddNews(
            {entry.at("title").get<std::string>(), AsText(entry.at("body")), entry.at("date").get<int64_t>()});
}
} // namespace

bool BackendSeed::LoadIfEmpty(BackendStore &store, const std::string &directory) {
    // False means that nothing was loaded by this call, whether the store was already filled or
    // the load failed.
    if (!store.TitleEmpty())
        return false;
    try {
        SqliteTransaction transaction(store.Database());
        LoadTitleData(store, *ReadFile(directory + "/titleData.json", true));
        LoadCatalog(store, *ReadFile(directory + "/catalog.json", true));
        if (std::optional<Json> news = ReadFile(directory + "/news.json", false))
            LoadNews(store, *news);
        transaction.Commit();
    } catch (const std::exception &e) {
        Log::Error(std::string("Backend seed not loaded: ") + e.what());
        return false;
    }
    Log::Info("Backend seed loaded from " + directory);
    return true;
}
