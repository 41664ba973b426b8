/*
 * Feeds argument lists to Options::Parse and checks both ways it reports: a value holding the
 * parsed fields, or an empty result with text in the error string. One full list is compared field
 * by field, the empty list pins the defaults, and a table of malformed lists must be refused row
 * by row. The lists hold the switches and their values, without a program name in front.
 */
#include <gtest/gtest.h>

#include "tanks/Options.h"

TEST(Options, AcceptsTheGameAndTestSwitches) {
    std::string error;
    auto o = Options::Parse({"--headless",
                             "--server",
                             "10.0.0.5:7070",
                             "--device-id",
                             "abc12345",
                             "--seed",
                             "9",
                             "--seconds",
                             "2.5",
                             "--data-dir",
                             "/tmp/x",
                             "--autoplay",
                             "team",
                             "--autoplay-delay",
                             "0",
                             "--autoplay-wait",
                             "40",
                             "--time-scale",
                             "8",
                             "--consent",
                             "no"},
                            error);
    // An assertion that ends the test, since the lines below dereference o and an empty result has
    // no fields to read.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->server, "10.0.0.5:7070");
    EXPECT_EQ(o->deviceId, "abc12345");
    EXPECT_EQ(o->seed, 9u);
    EXPECT_FLOAT_EQ(o->seconds, 2.5f);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->autoplay, "team");
    EXPECT_FLOAT_EQ(o->autoplayDelay, 0.0f);
    EXPECT_FLOAT_EQ(o->autoplayWait, 40.0f);
    EXPECT_FLOAT_EQ(o->timeScale, 8.0f);
    EXPECT_EQ(o->consent, "no");
}

TEST(Options, TestSwitchesDefaultToAPlainRun) {
    std::string error;
    auto o = Options::Parse({}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->autoplay.empty());
    EXPECT_TRUE(o->consent.empty()) << "a player answers the consent screen";
    EXPECT_FLOAT_EQ(o->autoplayDelay, 1.0f);
    EXPECT_FLOAT_EQ(o->autoplayWait, 0.0f);
    // Zero can stand for "no scale given", because an explicit --time-scale 0 is refused by the
    // parser.
    EXPECT_FLOAT_EQ(o->timeScale, 0.0f);
}

TEST(Options, AutoplayTakesEachModeOfTheMenu) {
    for (const char *mode : {"1x1", "team", "dm"}) {
        std::string error;
        auto o = Options::Parse({"--autoplay", mode}, error);
        ASSERT_TRUE(o) << mode << ": " << error;
        EXPECT_EQ(o->autoplay, mode);
    }
}

// Autoplay fills in "yes" when no --consent is given, and an explicit answer wins in either order:
// the last two rows put --consent after and before --autoplay, and both keep "no".
TEST(Options, ConsentIsAnsweredAsToldAndAutoplayAnswersYes) {
    struct Case {
        std::vector<std::string> args;
        const char *consent;
    } cases[] = {
        {{"--consent", "yes"}, "yes"},
        {{"--consent", "no"}, "no"},
        {{"--headless"}, ""},
        {{"--autoplay", "dm"}, "yes"},
        {{"--autoplay", "1x1", "--consent", "no"}, "no"},
        {{"--consent", "no", "--autoplay", "team"}, "no"},
    };
    for (auto &c : cases) {
        std::string error;
        auto o = Options::Parse(c.args, error);
        ASSERT_TRUE(o) << c.args[0] << ": " << error;
        EXPECT_EQ(o->consent, c.consent) << c.args[0] << " " << c.args.back();
    }
}

TEST(Options, RefusesMalformedSwitches) {
    // Each row must fail by itself. Ports 0 and 99999 lie outside 1 to 65535, "1s" shows that text
    // after a number is not ignored, and "1X1" and "YES" show that letter case counts.
    const std::vector<std::vector<std::string>> bad = {
        {"--server"},
        {"--server", "host"},
        {"--server", "host:0"},
        {"--server", "host:99999"},
        {"--server", ":7070"},
        {"--seed", "x"},
        {"--seconds", "-1"},
        {"--seconds", "1s"},
        {"--what"},
        {"--device-id", ""},
        {"--autoplay"},
        {"--autoplay", "Tutorial"},
        {"--autoplay", "1X1"},
        {"--autoplay-delay", "-1"},
        {"--autoplay-delay", "soon"},
        {"--autoplay-wait", "-5"},
        {"--time-scale", "0"},
        {"--time-scale", "-2"},
        {"--time-scale", "fast"},
        {"--consent"},
        {"--consent", "maybe"},
        {"--consent", "YES"},
        {"--consent", "1"},
    };
    for (auto &args : bad) {
        std::string error;
        EXPECT_FALSE(Options::Parse(args, error)) << args[0];
        // A refusal has to come with a message as well, or the caller would have nothing to show.
        EXPECT_FALSE(error.empty());
    }
}
