/*
 * Checks how a language is chosen, how its JSON file is read and what a lookup returns when
 * something is wrong. The fixture points the streaming assets at ctx's own directory, where tests
 * write small language files; one test reads the shipped files instead. The language code is
 * stored under settings_Language and has to be set or deleted before a manager is created. The
 * manager reads in the frame after its creation, so lookups come after RunFrames. Where a loop
 * makes several managers, each is destroyed and a frame run before the next one appears.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/LocalizedText.h"
#include "ui/Text.h"

namespace {
class Localization : public testing::Test {
protected:
    void SetUp() override { Application::SetStreamingAssetsPath(ctx.dir.string()); }
    void TearDown() override {
        Application::SetStreamingAssetsPath("");
        Application::SetSystemLanguage(SystemLanguage::English);
    }
    void WriteFile(const std::string &name, const std::string &text) { std::ofstream(ctx.dir / name) << text; }
    LocalizationManager *Create() {
        return GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    }
    // The same key has a different text in each file, so the returned value tells which file was
    // read.
    void WriteBoth() {
        WriteFile("localizedText_ru.json", R"({"items":[{"key":"k","value":"ru"}]})");
        WriteFile("localizedText_en.json", R"({"items":[{"key":"k","value":"en"}]})");
    }
    EngineContext ctx;
};
} // namespace

TEST_F(Localization, TheFirstStartChoosesFromTheDeviceLanguage) {
    // The stored code and the file that is read can differ. A Dutch device stores DU but shows the
    // English text, and a German or unknown one stores EN.
    struct Case {
        SystemLanguage device;
        const char *code;
        const char *text;
    } cases[] = {
        {SystemLanguage::German, "EN", "en"},  {SystemLanguage::Russian, "RU", "ru"},
        {SystemLanguage::Dutch, "DU", "en"},   {SystemLanguage::Italian, "IT", "en"},
        {SystemLanguage::Spanish, "SP", "en"}, {SystemLanguage::ChineseSimplified, "CH", "en"},
        {SystemLanguage::Unknown, "EN", "en"},
    };
    WriteBoth();
    for (auto &c : cases) {
        // A code left by the previous round would win over the device language.
        PlayerPrefs::DeleteKey("settings_Language");
        Application::SetSystemLanguage(c.device);
        auto *manager = Create();
        Engine::RunFrames(1);
        EXPECT_EQ(PlayerPrefs::GetString("settings_Language"), c.code);
        EXPECT_TRUE(manager->GetIsReady());
        EXPECT_EQ(manager->GetLocalizedValue("k"), c.text) << c.code;
        Object::Destroy(manager->gameObject());
        Engine::RunFrames(1);
    }
    // The choice is flushed to disk at once.
    PlayerPrefs::Unload();
    EXPECT_EQ(PlayerPrefs::GetString("settings_Language"), "EN");
}

TEST_F(Localization, AStoredCodeWinsOverTheDevice) {
    WriteBoth();
    PlayerPrefs::SetString("settings_Language", "DU");
    // The device alone would lead to the Russian text, so "en" can only come from the stored DU,
    // which must also stay as it was.
    Application::SetSystemLanguage(SystemLanguage::Russian);
    auto *manager = Create();
    Engine::RunFrames(1);
    EXPECT_EQ(manager->GetLocalizedValue("k"), "en");
    EXPECT_EQ(PlayerPrefs::GetString("settings_Language"), "DU");
}

// The start of the game waits for the ready flag, so a bad file has to end in failed lookups and a
// log line, not in a flag that stays false.
TEST_F(Localization, EveryBadInputStillEndsReady) {
    // An unknown code does not fall back to the English file, though one is there. For a repeated
    // key the first text wins, "a" over "b". An entry without a value is dropped, and the one
    // after it still loads.
    struct Case {
        const char *code;
        const char *file; // nullptr: no file
        const char *lookup;
        const char *expected;
        const char *logged;
    } cases[] = {
        {"EN", nullptr, "k", "Localized text not found", "Cannot find file!"},
        {"XX", R"({"items":[{"key":"k","value":"v"}]})", "k", "Localized text not found", "Unknown language code"},
        {"EN", R"({"items":[]})", "k", "Localized text not found", "contains: 0 entries"},
        {"EN", R"(not json)", "k", "Localized text not found", "not of the form"},
        {"EN", R"({"items":[{"key":"k","value":"a"},{"key":"k","value":"b"}]})", "k", "a", "appears twice"},
        {"EN", R"({"items":[{"key":"k"},{"key":"j","value":"v"}]})", "j", "v", "is skipped"},
    };
    for (auto &c : cases) {
        // Clears the file of the previous round, so the case without a file really has none.
        // Removing a file that is not there is no error.
        std::filesystem::remove(ctx.dir / "localizedText_en.json");
        if (c.file)
            WriteFile("localizedText_en.json", c.file);
        PlayerPrefs::SetString("settings_Language", c.code);
        LogCapture log;
        auto *manager = Create();
        Engine::RunFrames(1);
        EXPECT_TRUE(manager->GetIsReady()) << c.logged;
        EXPECT_EQ(manager->GetLocalizedValue(c.lookup), c.expected) << c.logged;
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        Object::Destroy(manager->gameObject());
        Engine::RunFrames(1);
    }
}

TEST_F(Localization, ALookupBeforeTheReadMisses) {
    WriteBoth();
    PlayerPrefs::SetString("settings_Language", "RU");
    auto *manager = Create();
    // Creating the component does not read the file yet, and an early lookup gets the fixed miss
    // text instead of an empty string.
    EXPECT_FALSE(manager->GetIsReady());
    EXPECT_EQ(manager->GetLocalizedValue("k"), "Localized text not found");
    Engine::RunFrames(1);
    EXPECT_EQ(manager->GetLocalizedValue("k"), "ru");
}

TEST_F(Localization, TheShippedFilesHoldTheSameKeys) {
    Application::SetStreamingAssetsPath(TANKS_DATA_DIR);
    std::map<std::string, std::string> texts[2];
    const char *codes[2] = {"RU", "EN"};
    for (int i = 0; i < 2; ++i) {
        PlayerPrefs::SetString("settings_Language", codes[i]);
        LogCapture log;
        auto *manager = Create();
        Engine::RunFrames(1);
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << codes[i];
        // Copied out, because the manager is destroyed before the two languages are compared.
        texts[i] = manager->localizedText;
        Object::Destroy(manager->gameObject());
        Engine::RunFrames(1);
    }
    ASSERT_FALSE(texts[0].empty());
    // Equal sizes, together with every Russian key being found in the English map, mean that the
    // key sets are the same.
    ASSERT_EQ(texts[0].size(), texts[1].size());
    for (auto &[key, text] : texts[0]) {
        EXPECT_TRUE(texts[1].count(key)) << key;
        // Equal texts would point to an entry left untranslated.
        EXPECT_NE(text, texts[1][key]) << key;
    }
    // The comparison would also pass if both files lacked a key, so these two are looked for by
    // name.
    for (const char *key : {"screenWarning", "intestate_reconnect"})
        EXPECT_TRUE(texts[0].count(key)) << key;
}

TEST_F(Localization, ALocalizedTextShowsTheTextOfItsKeyOrSaysItHasNone) {
    struct Case {
        bool manager;
        const char *key;
        const char *shown;
    } cases[] = {
        {true, "k", "en"},
        {true, "absent", "Localized text not found"},
        {false, "k", "Localized text not found"},
    };
    WriteBoth();
    PlayerPrefs::SetString("settings_Language", "EN");
    for (const Case &c : cases) {
        LocalizationManager *manager = c.manager ? Create() : nullptr;
        // Gives the manager its frame to read the file; a label started earlier would find no
        // text.
        Engine::RunFrames(1);
        GameObject *label = GameObject::Create("label");
        Text *text = label->AddComponent<Text>();
        // A text of its own shows whether the component replaced it, even when there is no manager
        // to ask.
        text->text = "as the scene has it";
        // The key is set before the next frame, in which the component looks it up.
        label->AddComponent<LocalizedText>()->key = c.key;
        Engine::RunFrames(1);
        EXPECT_EQ(text->text, c.shown) << c.key << (c.manager ? " with" : " without") << " a manager";
        Object::Destroy(label);
        if (manager)
            Object::Destroy(manager->gameObject());
        Engine::RunFrames(1);
    }
}
