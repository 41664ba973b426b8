// The game run headless from a fresh data folder, as a newcomer or a script would start it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "../support/ChildProcess.h"
#include "RunFolder.h"
#include "server/backend/SqliteDatabase.h"

namespace fs = std::filesystem;

namespace {
using apptest::ReadFile;

int Count(const std::string &text, const std::string &fragment) {
    int n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++n;
    return n;
}

// The scenes in the order the log says they were loaded.
std::vector<std::string> Scenes(const std::string &log) {
    static const std::regex line(R"(\[info\] Loading scene "([^"]+)\")");
    std::vector<std::string> scenes;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        scenes.push_back((*it)[1]);
    return scenes;
}

// The warning and error lines logged while the scene whose name starts with `scene` was the loaded one,
// but for the note that there is no sound device.
std::vector<std::string> ProblemsIn(const std::string &log, const std::string &scene) {
    std::vector<std::string> problems;
    std::istringstream lines(log);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[info] Loading scene \"", 0) == 0)
            inside = line.rfind("[info] Loading scene \"" + scene, 0) == 0;
        else if (inside && (line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0) &&
                 line.find("] No sound") == std::string::npos)
            problems.push_back(line);
    }
    return problems;
}

// An integer the game stored in its local settings, or nullopt.
std::optional<int> Setting(const fs::path &dataDir, const std::string &key) {
    auto doc = nlohmann::json::parse(ReadFile(dataDir / "settings.json"), nullptr, false);
    if (doc.is_discarded() || !doc.contains(key) || !doc[key].contains("v") || !doc[key]["v"].is_number_integer())
        return std::nullopt;
    return doc[key]["v"].get<int>();
}

class HeadlessRunTest : public apptest::RunFolderTest {
protected:
    HeadlessRunTest() : RunFolderTest("tanks-headless") {}
    // Runs the game headless on a new data folder for at most `seconds` of game time; its log.
    std::string Run(const std::string &name, std::vector<std::string> switches, double realLimit, int &exitCode) {
        fs::path data = dir / name;
        std::vector<std::string> args = {TANKS_GAME, "--headless", "--data-dir", data.string(), "--seed", "7"};
        args.insert(args.end(), switches.begin(), switches.end());
        testsupport::Child game(args, (dir / (name + ".log")).string());
        EXPECT_TRUE(game.Started());
        exitCode = game.WaitFor(realLimit).value_or(-2);
        return ReadFile(dir / (name + ".log"));
    }
};
} // namespace

// Each screen that waits for a player is named once, with the switch that gets a headless run past it.
TEST_F(HeadlessRunTest, ItSaysHowToGetPastTheScreensThatWaitForAPlayer) {
    const std::string consentHint = "a headless run gives it with --consent yes or --consent no";
    const std::string tutorialHint = "--autoplay plays it through";
    struct Case {
        const char *name;
        std::vector<std::string> switches;
        std::vector<std::string> scenes;
        int consentHints, tutorialHints;
        std::optional<int> answered, answer; // "result_gdpr" and "result_gdpr_sdk" afterwards
    } cases[] = {
        {"silent", {}, {"loading", "GDPR"}, 1, 0, std::nullopt, std::nullopt},
        {"yes", {"--consent", "yes"}, {"loading", "GDPR", "boot", "tutorial"}, 0, 1, 1, 1},
        {"no", {"--consent", "no"}, {"loading", "GDPR", "boot", "tutorial"}, 0, 1, 1, 0},
    };
    for (auto &c : cases) {
        std::vector<std::string> switches = c.switches;
        switches.insert(switches.end(), {"--seconds", "20"});
        int exitCode = -1;
        std::string log = Run(c.name, switches, 60, exitCode);
        EXPECT_EQ(exitCode, 0) << c.name << "\n" << log;
        EXPECT_EQ(Scenes(log), c.scenes) << c.name << "\n" << log;
        EXPECT_EQ(Count(log, consentHint), c.consentHints) << c.name << "\n" << log;
        EXPECT_EQ(Count(log, tutorialHint), c.tutorialHints) << c.name << "\n" << log;
        EXPECT_EQ(Setting(dir / c.name, "result_gdpr"), c.answered) << c.name;
        EXPECT_EQ(Setting(dir / c.name, "result_gdpr_sdk"), c.answer) << c.name;
    }
}

// Autoplay answers the consent screen, plays the first-run tutorial through and then the battle it was
// given, from the menu to the saved result.
TEST_F(HeadlessRunTest, AutoplayOnAFreshDataFolderFinishesABattle) {
    int exitCode = -1;
    std::string log = Run("autoplay", {"--autoplay", "dm", "--consent", "yes", "--seconds", "900"}, 200, exitCode);
    ASSERT_EQ(exitCode, 0) << log;
    std::vector<std::string> scenes = Scenes(log);
    const std::vector<std::string> firstRun = {"loading", "GDPR", "boot",          "tutorial",
                                               "loading", "boot", "interface menu"};
    ASSERT_GT(scenes.size(), firstRun.size()) << log;
    EXPECT_EQ(std::vector<std::string>(scenes.begin(), scenes.begin() + firstRun.size()), firstRun) << log;
    EXPECT_EQ(scenes[firstRun.size()].rfind("map_dm_", 0), 0u) << "a free-for-all map: " << scenes[firstRun.size()];
    EXPECT_EQ(Count(log, "Battle over: "), 1) << log;
    // Both battles, the tutorial's and the free-for-all, go by without a warning.
    EXPECT_EQ(ProblemsIn(log, "tutorial"), std::vector<std::string>()) << log;
    EXPECT_EQ(ProblemsIn(log, "map_dm_"), std::vector<std::string>()) << log;
    // The battle's result was saved: one round result in the embedded backend's store.
    SqliteDatabase store((dir / "autoplay" / "backend.sqlite").string());
    SqliteStatement rows = store.Query("SELECT COUNT(*) FROM function_events WHERE function_name = 'FinishRound'");
    ASSERT_TRUE(rows.Step());
    EXPECT_EQ(rows.Int(0), 1);
    EXPECT_EQ(Setting(dir / "autoplay", "FirstTime"), 0) << "the tutorial was finished";
    EXPECT_EQ(Setting(dir / "autoplay", "result_gdpr_sdk"), 1);
}

// A local store the game can no longer read (here a file that is no database) is kept beside the new one,
// byte for byte, and the game starts on a new store instead of not at all.
TEST_F(HeadlessRunTest, AnUnreadableLocalStoreIsKeptAsideAndTheGameStarts) {
    const fs::path data = dir / "unreadable";
    fs::create_directories(data);
    const std::string garbage(5000, 'x');
    std::ofstream(data / "backend.sqlite", std::ios::binary) << garbage;
    int exitCode = -1;
    std::string log = Run("unreadable", {"--consent", "yes", "--seconds", "20"}, 60, exitCode);
    EXPECT_EQ(exitCode, 0) << log;
    EXPECT_EQ(Scenes(log), (std::vector<std::string>{"loading", "GDPR", "boot", "tutorial"})) << log;
    EXPECT_EQ(Count(log, "cannot be read"), 1) << log;
    EXPECT_EQ(Count(log, "could not start"), 0) << log;
    EXPECT_EQ(ReadFile(data / "backend.sqlite.corrupt"), garbage);
    // The new store is one: its tables are there (the account comes once the tutorial is played).
    SqliteDatabase store((data / "backend.sqlite").string());
    EXPECT_TRUE(store.Query("SELECT COUNT(*) FROM accounts").Step());
}
