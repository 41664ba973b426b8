/*
 * Picks a language code, maps it to a shipped JSON file and fills the dictionary behind
 * GetLocalizedValue. Start settles the code and passes it to LoadData, which starts the ReadFile
 * routine, and that hands the text to Fill. Failures are logged and the chain still ends with
 * isReady set, so lookups fall back to the missing text.
 */
#include "game/foundation/LocalizationManager.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "game/foundation/LocalizationData.h"

namespace {
constexpr const char *LanguageKey = "settings_Language";
}

void LocalizationManager::Awake() {
    ClaimPersistentInstance(instance, this);
}

void LocalizationManager::OnDestroy() {
    ReleaseInstance(instance, this);
}

std::string LocalizationManager::LanguageCodeFor(SystemLanguage systemLanguage) {
    switch (systemLanguage) {
    case SystemLanguage::Russian:
        return "RU";
    case SystemLanguage::Dutch:
        return "DU";
    case SystemLanguage::Italian:
        return "IT";
    case SystemLanguage::Spanish:
        return "SP";
    case SystemLanguage::ChineseSimplified:
        return "CH";
    default:
        return "EN";
    }
}

void LocalizationManager::Start() {
    SystemLanguage device = Application::systemLanguage();
    Log::Info(std::string("Language: ") + Application::LanguageName(device));
    // "NONE" marks a setting that was not written yet. Once a code is stored it wins, so a later
    // change of the device language has no effect here.
    std::string code = PlayerPrefs::GetString(LanguageKey, "NONE");
    if (code == "NONE") {
        code = LanguageCodeFor(device);
        PlayerPrefs::SetString(LanguageKey, code);
        PlayerPrefs::Save();
    }
    LoadData(code);
}

void LocalizationManager::LoadData(const std::string &lang) {
    if (lang == "RU") {
        LoadLocalizedText("localizedText_ru.json");
    } else if (lang == "EN" || lang == "DU" || lang == "IT" || lang == "SP" || lang == "CH") {
        // These five codes share the English file, while the setting keeps the code that was
        // chosen.
        LoadLocalizedText("localizedText_en.json");
    } else {
        Log::Error("Unknown language code \"" + lang + "\"; no localisation file is read");
        localizedText.clear();
        // No routine is started on this path, so readiness has to be raised here or code waiting
        // for it would wait forever.
        isReady = true;
    }
}

void LocalizationManager::LoadLocalizedText(const std::string &fileName) {
    localizedText.clear();
    StartRoutine(ReadFile(fileName));
}

// The name is taken by value so that the coroutine owns its copy; a reference could outlive the
// caller's string if the read ever spanned frames.
Routine LocalizationManager::ReadFile(std::string fileName) {
    // Shipped files are on disk here, so the read ends in the frame it starts.
    auto text = Files::ReadAllText(fileName);
    // "NONE" stands for a file that could not be read, so a file holding just that word counts as
    // absent too.
    dataAsJson = text ? *text : "NONE";
    if (dataAsJson == "NONE")
        Log::Error("Cannot find file!");
    else
        Fill(dataAsJson);
    isReady = true;
    co_return;
}

void LocalizationManager::Fill(const std::string &text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    // The order matters: the type is tested before the member is looked up, and "items" must exist
    // before it is indexed. Returning here leaves the dictionary empty, as LoadLocalizedText
    // cleared it.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) {
        Log::Error("The localisation file is not of the form {\"items\":[{\"key\":...,\"value\":...}]}");
        return;
    }
    LocalizationData data;
    for (auto &item : doc["items"]) {
        if (!item.is_object() || !item.contains("key") || !item["key"].is_string() || !item.contains("value") ||
            !item["value"].is_string()) {
            Log::Warning("A localisation item without a text key and value is skipped: " + item.dump());
            continue;
        }
        data.items.push_back({item["key"].get<std::string>(), item["value"].get<std::string>()});
    }
    for (auto &item : data.items)
        if (!localizedText.emplace(item.key, item.value).second)
            Log::Warning("Localisation key \"" + item.key + "\" appears twice; the first text is kept");
    Log::Info("Data loaded, dictionary contains: " + std::to_string(localizedText.size()) + " entries");
}

std::string LocalizationManager::GetLocalizedValue(const std::string &key) const {
    auto it = localizedText.find(key);
    return it == localizedText.end() ? missingTextString : it->second;
}
