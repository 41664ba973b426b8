#pragma once
#include <map>
#include <string>

#include "engine/Application.h"
#include "engine/Component.h"

// Chooses the language on the first start (from the device, then from the local setting), reads
// that language's file into a dictionary and reports itself ready. It always ends ready: a damaged
// setting, a missing or unreadable file and duplicate keys leave lookups missing, never a hang.
class LocalizationManager : public Component {
public:
    static inline LocalizationManager *instance = nullptr;

    std::map<std::string, std::string> localizedText;
    bool isReady = false;
    // What a key without a text shows, also where there is no localisation manager at all.
    static constexpr const char *MissingText = "Localized text not found";
    std::string missingTextString = MissingText;
    std::string dataAsJson;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoadData(const std::string &lang);
    void LoadLocalizedText(const std::string &fileName);
    bool GetIsReady() const { return isReady; }
    std::string GetLocalizedValue(const std::string &key) const;

    // The code chosen for the device language: "RU", "DU", "IT", "SP", "CH", else "EN".
    static std::string LanguageCodeFor(SystemLanguage systemLanguage);

private:
    Routine ReadFile(std::string fileName);
    void Fill(const std::string &text);
};
