#include <gtest/gtest.h>

#include "tanks/Options.h"

TEST(Options, AcceptsTheGameAndTestSwitches) {
    std::string error;
    auto o = Options::Parse({"--headless", "--server", "10.0.0.5:7070", "--device-id", "abc12345", "--seed", "9",
                             "--seconds", "2.5", "--data-dir", "/tmp/x"},
                            error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->server, "10.0.0.5:7070");
    EXPECT_EQ(o->deviceId, "abc12345");
    EXPECT_EQ(o->seed, 9u);
    EXPECT_FLOAT_EQ(o->seconds, 2.5f);
    EXPECT_EQ(o->dataDir, "/tmp/x");
}

TEST(Options, RefusesMalformedSwitches) {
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
    };
    for (auto &args : bad) {
        std::string error;
        EXPECT_FALSE(Options::Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}
