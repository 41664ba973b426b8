/*
 * Tests the card that shows one player's account to another, using two clients on one in-process
 * server: the menu's own and a second one for the card's owner. The fixture gives the owner some
 * currency and points a row at the owner's id. A test sets visibility flags through the second
 * client where it needs them, opens the card from the row, then reads texts and cover images out
 * of the menu's object tree. Server answers arrive over engine frames, so the helpers run the
 * engine before anything is read.
 */
#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "MenuFixture.h"
#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/account/Players_info_item.h"
#include "game/foundation/StableConnectionSecure.h"
#include "ui/Text.h"

namespace {
// The order matters: flag i of the visibility string governs Items[i], and the tests pair both by
// index.
const char *const Items[] = {"body/statistic/victory",    "body/statistic/lose",     "body/statistic/open upgrade",
                             "body/statistic/create gun", "body/statistic/sell gun", "body/resursec/item paper",
                             "body/resursec/item glue",   "body/resursec/item gold", "body/resursec/item drawing"};

struct PlayerCard : MenuFixture {
    PlayerCard() {
        AddTestFunctions(*game.service);
        other = std::make_shared<InProcessBackendClient>(game.service);
        other->LoginWithDeviceId(
            "card-device", true, [](const LoginResult &) {}, [](const BackendError &) {});
        EXPECT_TRUE(Engine::RunUntil([&] { return other->IsLoggedIn(); }, 5.0f));
        // The amounts all differ, so a value in the wrong place shows up. B2 and B5 are read back
        // as one sum: 3 + 2 gives the 5 expected in bluePrints.
        for (auto [code, amount] : {std::pair{"GL", 7}, {"GO", 11}, {"PA", 13}, {"B2", 3}, {"B5", 2}})
            OtherCall("TestChange", {{"code", code}, {"amount", amount}});
        row = GameObject::Create("row")->AddComponent<Players_info_item>();
        row->playerID = other->PlayerId();
        row->nickName = "Bob";
    }
    // Either callback ends the wait, so this checks that an answer came within five seconds, not
    // that the server accepted the call.
    void OtherCall(const std::string &name, const nlohmann::json &args) {
        bool done = false;
        other->ExecuteFunction(
            name, args, [&](const FunctionResult &) { done = true; }, [&](const BackendError &) { done = true; });
        EXPECT_TRUE(Engine::RunUntil([&] { return done; }, 5.0f));
    }
    // Unlike OtherCall, a refusal fails the test here. The flags are written as public data
    // because a different player opens the card.
    void SetVisibility(const std::string &flags) {
        bool done = false;
        other->UpdateUserData(
            {{"Visibility", flags}}, UserDataPermission::Public, [&] { done = true; },
            [&](const BackendError &e) {
                ADD_FAILURE() << e.message;
                done = true;
            });
        EXPECT_TRUE(Engine::RunUntil([&] { return done; }, 5.0f));
    }
    // Opening asks the server first, so ten frames pass before the texts and images are read.
    void Open() {
        row->SelectInfoPlayer(true);
        Engine::RunFrames(10);
    }
    std::string Text(const std::string &path) {
        GameObject *go = Part("Windows over/player info/" + path);
        return go ? go->GetComponent<::Text>()->text : "<none>";
    }
    // An active visibleImage means the item is covered, so this is true for a hidden item.
    bool Hidden(int item) {
        return Part("Windows over/player info/" + std::string(Items[item]) + "/visibleImage")->activeSelf();
    }
    std::shared_ptr<InProcessBackendClient> other;
    Players_info_item *row = nullptr;
};

TEST_F(PlayerCard, ShowsWhatTheOwnerLetsOthersSee) {
    SetVisibility("1,0,1,0,1,0,1,0,1");
    Open();
    ASSERT_TRUE(Part("Windows over/player info")->activeSelf());
    EXPECT_TRUE(Part("Windows over/btn_back_player_info")->activeSelf());
    EXPECT_EQ(Text("body/player info/player name/Text"), "Bob");
    EXPECT_EQ(Text("body/player info/clan name/name"), "-");
    EXPECT_EQ(Text("body/lvl/lvl icon/Text/lvl text"), "1");
    EXPECT_EQ(Text("body/lvl/damage icon/Text/damage text"), "0");
    EXPECT_EQ(row->glue, 7);
    // Gold is item 7 and its flag is 0, so the owner's 11 never reaches the row, not even as an
    // undrawn value.
    EXPECT_EQ(row->gold, 0) << "the server does not hand out what the owner hides";
    EXPECT_EQ(row->bluePrints, 5);
    // A hidden item has an empty text, while a visible item with nothing in it has "0".
    const char *expected[] = {"0", "", "0", "", "0", "", "7", "", "5"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(Text(std::string(Items[i]) + "/count Text"), expected[i]) << Items[i];
        EXPECT_EQ(Hidden(i), i % 2 == 1) << Items[i];
    }
    EXPECT_FALSE(StableConnectionSecure::instance->isTimeOutListening);
}

TEST_F(PlayerCard, OnlyAnExactOneShowsAnItem) {
    // The third case splits into ten entries: "true" and " 1" with its space are not exactly "1",
    // so items 0 and 1 are hidden. The tenth entry has no item and changes nothing.
    struct Case {
        std::string flags;
        std::vector<bool> shown;
    } cases[] = {{"1,1,1,1,1,1,1,1,1", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
                 {"0,0,0,0,0,0,0,0,0", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
                 {"true, 1,1,1,1,1,1,1,1,1", {0, 0, 1, 1, 1, 1, 1, 1, 1}},
                 {"1,1,1,1,1,1,1,1,1,0", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
                 // Items the flags do not cover are hidden, not left with the last card's values.
                 {"1,1,1,1,1", {1, 1, 1, 1, 1, 0, 0, 0, 0}}};
    for (const Case &c : cases) {
        // Opening with everything visible first puts a value in each item, so the second opening
        // has to clear the hidden ones rather than find them empty.
        SetVisibility("1,1,1,1,1,1,1,1,1");
        Open();
        SetVisibility(c.flags);
        Open();
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(!Hidden(i), c.shown[static_cast<size_t>(i)]) << c.flags << " item " << i;
            if (!c.shown[static_cast<size_t>(i)]) {
                EXPECT_EQ(Text(std::string(Items[i]) + "/count Text"), "") << c.flags << " item " << i;
            }
        }
    }
}

// The checks follow the closing call with no frames between, so hiding must happen inside the call
// itself.
TEST_F(PlayerCard, CloseHidesTheCard) {
    Open();
    ASSERT_TRUE(Part("Windows over/player info")->activeSelf());
    row->SelectInfoPlayer(false);
    EXPECT_FALSE(Part("Windows over/player info")->activeSelf());
    EXPECT_FALSE(Part("Windows over/btn_back_player_info")->activeSelf());
}

TEST_F(PlayerCard, AnUnknownPlayerNeverOpensTheCard) {
    row->playerID = "NOSUCHPLAYER";
    Open();
    EXPECT_FALSE(Part("Windows over/player info")->activeSelf());
}
} // namespace
