/*
 * Checks how server function arguments are converted to ints, doubles and texts, and how the
 * registry guards function names. Conversions that cannot be made exactly must throw
 * FunctionArgumentError instead of rounding or cutting off, and misuse of the registry throws
 * std::logic_error.
 */
#include <gtest/gtest.h>

#include "server/backend/functions/FunctionArgs.h"
#include "server/backend/functions/ServerFunctionRegistry.h"

using nlohmann::json;

TEST(FunctionArgs, IntegersAcceptNumbersAndNumericTexts) {
    struct Case {
        json value;
        std::optional<int> expected;
    };
    // An empty expected value means that Int must throw. 2147483647 is the largest int and passes;
    // one more fails, as a number and as a text. 2.0 passes because it is whole, 2.5 does not.
    const Case cases[] = {
        {2, 2},
        {"2", 2},
        {" -100000 ", -100000},
        {"+7", 7},
        {2.0, 2},
        {2147483647, 2147483647},
        {2147483648LL, std::nullopt},
        {"2147483648", std::nullopt},
        {2.5, std::nullopt},
        {"2.5", std::nullopt},
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {true, std::nullopt},
        {nullptr, std::nullopt},
        {json::array(), std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case &c : cases) {
        FunctionArgs args(json{{"v", c.value}});
        if (c.expected)
            EXPECT_EQ(args.Int("v"), *c.expected) << c.value.dump();
        else
            EXPECT_THROW(args.Int("v"), FunctionArgumentError) << c.value.dump();
    }
}

TEST(FunctionArgs, NumbersTextsAndMissingArguments) {
    FunctionArgs args(json{{"f", "1.25"}, {"n", 3}, {"t", "abc"}, {"x", 1.5}});
    EXPECT_DOUBLE_EQ(args.Number("f"), 1.25);
    EXPECT_DOUBLE_EQ(args.Number("n"), 3.0);
    EXPECT_THROW(args.Number("t"), FunctionArgumentError);
    EXPECT_EQ(args.Text("n"), "3");
    EXPECT_EQ(args.Text("t"), "abc");
    EXPECT_THROW(args.Text("missing"), FunctionArgumentError);
    // The fallback is for an absent argument; without one, the same absence throws.
    EXPECT_EQ(args.Int("missing", 9), 9);
    EXPECT_EQ(args.Text("missing", "none"), "none");
    // Null counts as an empty argument list, while arrays and texts are rejected on construction.
    EXPECT_NO_THROW(FunctionArgs(nullptr));
    EXPECT_THROW(FunctionArgs(json::array()), FunctionArgumentError);
    EXPECT_THROW(FunctionArgs("text"), FunctionArgumentError);
}

TEST(ServerFunctionRegistry, NamesAreCheckedAndUnique) {
    ServerFunctionRegistry registry;
    auto function = [](ServerFunctionContext &, const FunctionArgs &) { return json::object(); };
    registry.Add("GetReward", function);
    EXPECT_THROW(registry.Add("GetReward", function), std::logic_error);
    EXPECT_THROW(registry.Add("Bad Name", function), std::logic_error);
    EXPECT_THROW(registry.Add("", function), std::logic_error);
    EXPECT_NE(registry.Find("GetReward"), nullptr);
    // Lookup is case-sensitive, and an unknown name gives null instead of throwing.
    EXPECT_EQ(registry.Find("getreward"), nullptr);
}
