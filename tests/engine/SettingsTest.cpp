/*
 * Exercises the engine's static services without loading a scene: stored preferences, the random
 * generator, reading of shipped files and opening of links. Each test first builds an
 * EngineContext and then works through static calls, so what it changes is shared state rather
 * than a local object. The preference tests rely on Unload to force the next read back to the
 * file. The last two tests clear the assets path and the URL opener that they set.
 */
#include <fstream>
#include <gtest/gtest.h>

#include "engine/EngineContext.h"

TEST(Settings, RoundTripThroughTheFile) {
    EngineContext ctx;
    PlayerPrefs::SetInt("result_gdpr", 1);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetString("settings_Language", "ru");
    PlayerPrefs::Save();
    // Without Unload the reads below could be answered from memory and would prove nothing about
    // the file.
    PlayerPrefs::Unload();
    EXPECT_EQ(PlayerPrefs::GetInt("result_gdpr", 0), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("settings_Language"), "ru");
    EXPECT_EQ(PlayerPrefs::GetInt("settings_Language", 7), 7); // wrong type gives the default
    EXPECT_EQ(PlayerPrefs::GetInt("missing", -1), -1);
    PlayerPrefs::DeleteKey("result_gdpr");
    EXPECT_FALSE(PlayerPrefs::HasKey("result_gdpr"));
}

TEST(Settings, UnsavedChangesAreNotOnDisk) {
    EngineContext ctx;
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Save();
    PlayerPrefs::SetInt("a", 2);
    // The 2 was set after the last Save, so dropping the memory copy brings back the 1 from the
    // file.
    PlayerPrefs::Unload();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST(Settings, CorruptFileIsLoggedKeptAsideAndReadAsEmpty) {
    EngineContext ctx;
    // Besides broken JSON, text that parses is refused too: an array at the top, an entry whose
    // "t" is "x", and a bare 5 in place of an entry.
    const char *bodies[] = {"{not json", "[1,2]", "{\"a\":{\"t\":\"x\",\"v\":1}}", "{\"a\":5}", ""};
    for (const char *body : bodies) {
        SCOPED_TRACE(body);
        { std::ofstream(PlayerPrefs::FilePath()) << body; }
        // The stream above is a temporary that closes at the end of its statement, so the body is
        // on disk before the next read goes to the file.
        PlayerPrefs::Unload();
        // Capturing starts after Unload and before the first read, so the single error counted
        // below comes from loading the bad file.
        LogCapture log;
        EXPECT_EQ(PlayerPrefs::GetInt("a", 3), 3);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(std::filesystem::exists(PlayerPrefs::FilePath() + ".corrupt"));
        // The game goes on and can store again.
        PlayerPrefs::SetInt("a", 4);
        PlayerPrefs::Save();
        PlayerPrefs::Unload();
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 4);
    }
}

TEST(Settings, RandomRangesAndSeeds) {
    EngineContext ctx(42);
    std::vector<int> first;
    for (int i = 0; i < 200; ++i) {
        // The integer range leaves out its upper bound, giving 0, 1 or 2, while the float range
        // below may return 2.0 itself.
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        first.push_back(v);
        float f = Random::Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_NE(std::count(first.begin(), first.end(), 2), 0);
    // Equal bounds are allowed and give the bound, although the upper one is normally left out.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(Random::Range(0, 3), first[static_cast<size_t>(i)]);
        // The result is dropped on purpose: the replay has to make the same draws in the same
        // order as the first loop, or the integers would no longer line up.
        Random::Range(1.0f, 2.0f);
    }
}

TEST(Settings, ShippedFilesStayInsideTheDataFolder) {
    EngineContext ctx;
    Application::SetStreamingAssetsPath(ctx.dir.string());
    std::ofstream(ctx.dir / "a.json") << "{}";
    EXPECT_EQ(Files::ReadAllText("a.json").value_or(""), "{}");
    LogCapture log;
    EXPECT_FALSE(Files::ReadAllText("../etc/passwd").has_value());
    EXPECT_FALSE(Files::ReadAllText("/etc/passwd").has_value());
    EXPECT_FALSE(Files::ReadAllText("missing.json").has_value());
    // Three reads fail but two errors are logged, so at least one kind of failure gives an empty
    // result without an error.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    Application::SetStreamingAssetsPath("");
}

TEST(Settings, LinksGoThroughTheOpener) {
    EngineContext ctx;
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string &url) { opened.push_back(url); });
    Application::OpenURL("https://example.org/game");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/game"});
    Application::SetUrlOpener(nullptr);
    LogCapture log;
    Application::OpenURL("file:///etc/passwd; rm -rf /");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Refusing"));
}
