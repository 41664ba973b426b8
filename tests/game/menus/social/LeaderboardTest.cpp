/*
 * Ranks several accounts on an in-process backend, loads the leaderboard as the player and reads
 * back what the screen shows. A load fills three podium places, then five leagues from the top
 * down, and adds a separate row for a player below them all. The overlay and the connection watch
 * start before the load, and a successful load ends both as it opens the board. A failed load
 * leaves them running and the board closed. The later fixture delays the backend's answers so that
 * a load can be closed or overtaken while its requests are still out.
 */
#include <gtest/gtest.h>

#include "../../../support/Tap.h"
#include "SocialFixture.h"
#include "backend/Backend.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/account/Players_info_item.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/social/LeaderboardMenu.h"
#include "game/menus/social/LiderbordMenu.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/Image.h"
#include "ui/SpriteRegistry.h"
#include "ui/Text.h"

namespace {
// Opening colour tag that marks the player's own name on the board; expected texts add the name
// and the closing tag.
const std::string Own = "<color='#ff4400'>";

struct Leaderboard : SocialFixture {
    Leaderboard() {
        board = Part("LiderbordUI")->GetComponent<LeaderboardMenu>();
        EXPECT_NE(board, nullptr);
    }
    // An account with a name and a damage total, as the battles leave it.
    std::shared_ptr<InProcessBackendClient> Ranked(const std::string &name, int damage) {
        // The device id is built from the name, so give each ranked account in a test its own
        // name.
        auto client = OtherPlayer("device " + name);
        SetName(*client, name);
        SetDamage(*client, damage);
        others.push_back(client);
        return client;
    }
    // The damage total is the server's own statistic, which no client writes: set on the store.
    void SetOwnDamage(int damage) {
        // The statistic is stored under the account's seq, not its player id, so the account is
        // looked up first; the player must already be logged in.
        std::string player = Backend::Client().PlayerId();
        game.service->Inspect(
            [&](BackendStore &s) { s.SetStatistic(s.FindAccountByPlayer(player)->seq, "AmountDamage", damage); });
    }
    // As the switcher opens the screen: the overlay first, then the load.
    void Open() {
        // The order matters: a finished load is what takes the overlay down, so an overlay started
        // after it could stay up.
        EditMenu::instance->StartSuccessful();
        board->LoadLeaderBoard();
        // Enough frames for the whole chain of requests when the backend answers without delay;
        // the slow fixture waits on a condition instead.
        Engine::RunFrames(40);
    }
    std::string Podium(int place, const std::string &part) {
        // Places count from 0 here, as in topPlayers, but the objects are named from 1: place 0 is
        // read from "top 1".
        return TextAt("LiderbordUI/players table/podium/top " + std::to_string(place + 1) + "/" + part);
    }
    // Tells whether the button can be pressed, not whether it is visible: the board disables it
    // for the player's own place and for an empty one.
    bool PodiumButton(int place) {
        return board->topPlayers[place]
            ->transform()
            ->Find("bg name/btn info")
            ->gameObject()
            ->GetComponent<Button>()
            ->interactable;
    }
    // Counts hidden rows as well, so k is the row's fixed slot in the league and not its position
    // among the shown ones.
    GameObject *Row(GameObject *league, int k) { return league->transform()->GetChild(k)->gameObject(); }
    std::string RowText(GameObject *row, const std::string &part) {
        return row->transform()->Find("content/" + part)->gameObject()->GetComponent<Text>()->text;
    }
    // Looks only at each row's own flag, so it gives the same count when a parent is hidden.
    int ShownRows(GameObject *league) {
        int shown = 0;
        for (Transform *row : league->transform()->Children())
            shown += row->gameObject()->activeSelf() ? 1 : 0;
        return shown;
    }
    // Best league first. Tests that count places across the leagues depend on this order.
    std::vector<GameObject *> Leagues() {
        return {board->contentBrilliant.get(), board->contentGold.get(), board->contentSilver.get(),
                board->contentBronze.get(), board->contentPaper.get()};
    }
    // The end state of a successful load: the board has replaced the main screen, and neither the
    // overlay nor the connection watch is left running.
    void ExpectShownAfterLoad() {
        EXPECT_TRUE(Part("LiderbordUI")->activeSelf());
        EXPECT_FALSE(Part("GeneralUI")->activeSelf());
        EXPECT_FALSE(Overlay()->activeSelf());
        EXPECT_FALSE(Watching());
    }

    LeaderboardMenu *board = nullptr;
    // Keeps the other accounts' clients alive until the fixture ends, since many tests ignore what
    // Ranked returns.
    std::vector<std::shared_ptr<InProcessBackendClient>> others;
};

TEST_F(Leaderboard, TwoPlayersFillTwoPodiumPlaces) {
    auto bob = Ranked("Bob", 500);
    LogCapture log;
    Open();
    ExpectShownAfterLoad();
    // False here means that the player was found among the loaded places, so no separate own row
    // is needed.
    EXPECT_TRUE(log.Contains("LeaderBoard loaded success And I LOOSER: False"));
    EXPECT_EQ(Podium(0, "bg name/Text"), "Bob");
    EXPECT_EQ(Podium(0, "bg name/damage player/damage Text"), "500");
    EXPECT_TRUE(PodiumButton(0));
    auto *card = board->topPlayers[0]->GetComponent<Players_info_item>();
    EXPECT_EQ(card->playerID, bob->PlayerId());
    EXPECT_EQ(card->nickName, "Bob");
    // The player has no damage set and so ranks below Bob's 500.
    EXPECT_EQ(Podium(1, "bg name/Text"), Own + StaticVariables::PlayerName + "</color>");
    EXPECT_FALSE(PodiumButton(1));
    EXPECT_EQ(board->topPlayers[1]->GetComponent<Players_info_item>()->playerID, "") << "no card of oneself";
    // A place without a player gets a placeholder name, a disabled button and an empty id, so
    // nothing can be opened from it.
    EXPECT_EQ(Podium(2, "bg name/Text"), "NONE");
    EXPECT_FALSE(PodiumButton(2));
    EXPECT_EQ(board->bronzeIDplayer, "");
    EXPECT_EQ(board->playerCount, 2);
    for (GameObject *league : Leagues())
        EXPECT_EQ(ShownRows(league), 0) << league->name;
    EXPECT_FALSE(board->looserLine[0]->activeSelf());
    EXPECT_FALSE(board->looserLine[1]->activeSelf());
}

TEST_F(Leaderboard, ThePlayerInFirstPlaceHasNoInfoButton) {
    Ranked("Bob", 500);
    SetOwnDamage(900);
    Open();
    ExpectShownAfterLoad();
    EXPECT_FALSE(board->IAMLOOSER);
    EXPECT_EQ(Podium(0, "bg name/Text"), Own + StaticVariables::PlayerName + "</color>");
    EXPECT_EQ(Podium(0, "bg name/damage player/damage Text"), "900");
    EXPECT_FALSE(PodiumButton(0));
    EXPECT_EQ(Podium(1, "bg name/Text"), "Bob");
    EXPECT_FALSE(board->looserLine[1]->activeSelf());
}

// Smaller leagues stand in for the five pages of 25: the player below all of them gets the own row.
TEST_F(Leaderboard, APlayerBelowTheLeaguesSeesTheOwnPlace) {
    // Two rows in each of five leagues plus the three podium places make 13 places. With 15 other
    // players, places 14 and 15 are not shown at all and the player comes 16th.
    board->countPerLeague = 2;
    for (int i = 0; i < 15; ++i)
        Ranked("Player " + std::to_string(i), 1000 - i);
    SetOwnDamage(7);
    LogCapture log;
    Open();
    ExpectShownAfterLoad();
    EXPECT_TRUE(log.Contains("LeaderBoard loaded success And I LOOSER: True"));
    EXPECT_EQ(board->playerCount, 13);
    // The podium holds places 1 to 3, so the leagues start at 4. Names count from 0: place 4 is
    // "Player 3" with 1000 - 3 = 997 damage, and the last one, place 13, is "Player 12" with 988.
    int place = 4;
    for (GameObject *league : Leagues()) {
        EXPECT_EQ(ShownRows(league), 2) << league->name;
        for (int k = 0; k < 2; ++k, ++place) {
            GameObject *row = Row(league, k);
            EXPECT_EQ(RowText(row, "numer Text"), std::to_string(place));
            EXPECT_EQ(RowText(row, "name Text"), "Player " + std::to_string(place - 1));
            EXPECT_EQ(RowText(row, "count damage Text"), std::to_string(1000 - (place - 1)));
            EXPECT_EQ(row->GetComponent<Players_info_item>()->nickName, "Player " + std::to_string(place - 1));
            EXPECT_TRUE(row->transform()->Find("content/btn info")->gameObject()->GetComponent<Button>()->interactable);
        }
    }
    ASSERT_TRUE(board->looserLine[0]->activeSelf());
    ASSERT_TRUE(board->looserLine[1]->activeSelf());
    // The second looser line is a container; the row with the player's place is its first child.
    GameObject *own = board->looserLine[1]->transform()->GetChild(0)->gameObject();
    EXPECT_TRUE(own->activeSelf());
    EXPECT_EQ(RowText(own, "numer Text"), "16");
    EXPECT_EQ(RowText(own, "name Text"), Own + StaticVariables::PlayerName + "</color>");
    EXPECT_EQ(RowText(own, "count damage Text"), "7");
}

TEST_F(Leaderboard, APlayerInALeagueGetsNoOwnPlaceRow) {
    // Four players stand above, so the player is 5th: the podium takes three, "Player 3" takes the
    // first row of the top league and the player the second, at index 1.
    board->countPerLeague = 2;
    for (int i = 0; i < 4; ++i)
        Ranked("Player " + std::to_string(i), 1000 - i);
    Open();
    GameObject *own = Row(board->contentBrilliant.get(), 1);
    EXPECT_EQ(RowText(own, "numer Text"), "5");
    EXPECT_EQ(RowText(own, "name Text"), Own + StaticVariables::PlayerName + "</color>");
    EXPECT_FALSE(own->transform()->Find("content/btn info")->gameObject()->GetComponent<Button>()->interactable);
    EXPECT_FALSE(board->IAMLOOSER);
    EXPECT_FALSE(board->looserLine[1]->activeSelf());
}

// The first row of a league starts at the top of the list's view and every row lies below the one before,
// whole: none hides above the view, none covers another; each one's info button is what a tap there reaches.
TEST_F(Leaderboard, TheLeaguesRowsLieWholeInTheirViewOneUnderTheOther) {
    // Seven others and the player make eight places. Three go to the podium and five to the top
    // league, which covers the four rows checked below.
    for (int i = 0; i < 7; ++i)
        Ranked("Player " + std::to_string(i), 1000 - i);
    Open();
    Engine::RunFrames(1);
    Rect view = RectTransform::Of(Part("LiderbordUI/players table/leagues"))->ScreenRect();
    GameObject *league = board->contentBrilliant.get();
    ASSERT_GE(ShownRows(league), 4);
    // Screen y grows upwards. The limit starts at the top of the view and then becomes the bottom
    // edge of the row just checked, so an overlap with the row above fails.
    float above = view.yMax();
    for (int k = 0; k < 4; ++k) {
        Rect row = RectTransform::Of(Row(league, k))->ScreenRect();
        EXPECT_LE(row.yMax(), above + 0.5f) << "row " << k;
        EXPECT_GE(row.yMin(), view.yMin()) << "row " << k;
        above = row.yMin();
        GameObject *info = Row(league, k)->transform()->Find("content/btn info")->gameObject();
        // Taps the screen position rather than pressing the button directly, so a row lying over
        // this one would open the wrong card or none.
        ASSERT_TRUE(tap::On(info, 30));
        // Row 0 is place 4, which is "Player 3", hence k + 3.
        EXPECT_EQ(TextAt("Windows over/player info/body/player info/player name/Text"), "Player " + std::to_string(k + 3))
            << "the card of the row tapped";
        // Closes the card again, so that the next tap meets the list and not the window in front
        // of it.
        ASSERT_TRUE(tap::On("Windows over/btn_back_player_info", 5));
    }
}

// Only an avatar that exists is shown, and only for an account that still has its data.
TEST_F(Leaderboard, PodiumAvatarsComeFromTheOtherPlayersData) {
    // A marker picture put on all podium places beforehand: a place that still has it afterwards
    // was not given an avatar by the load.
    SpritePtr before = SpriteRegistry::Register({"podium before", SpriteShape::Circle, Color::white(), 8, 8, 0, ""});
    for (const Ref<GameObject> &row : board->topPlayers)
        row->transform()->Find("bg/ava")->gameObject()->GetComponent<Image>()->sprite = before;
    auto bob = Ranked("Bob", 900);
    SetPublicData(*bob, {{"IconID", "4"}, {"Region", "EN"}});
    auto carol = Ranked("Carol", 800);
    SetPublicData(*carol, {{"IconID", "2"}});
    auto dave = Ranked("Dave", 700);
    SetPublicData(*dave, {{"IconID", "999"}});
    // These are the steps of Open written out, because the ban has to fall between the start of
    // the load and the frames that carry it on.
    EditMenu::instance->StartSuccessful();
    board->LoadLeaderBoard();
    // Banned once the page is out: its data is withheld from then on, as for a deleted account.
    game.service->SetBanned(carol->PlayerId(), true);
    Engine::RunFrames(40);
    ExpectShownAfterLoad();
    auto picture = [&](int place) {
        return board->topPlayers[place]->transform()->Find("bg/ava")->gameObject()->GetComponent<Image>()->sprite;
    };
    // Bob's IconID of 4 is used directly as an index into the menu's avatar sprites.
    EXPECT_EQ(picture(0), FindObjectOfType<GeneralMenu>()->avatarSprites[4]);
    // Carol keeps the second place although her data is gone: the ranking was answered before the
    // ban, and missing data costs only the picture.
    EXPECT_EQ(Podium(1, "bg name/Text"), "Carol");
    EXPECT_EQ(picture(1), before) << "no user data";
    EXPECT_EQ(picture(2), before) << "an avatar that does not exist";
}

TEST_F(Leaderboard, AnAvatarKeptPrivateIsNotShown) {
    // The picture the place has before the load, which must still be there after it.
    SpritePtr before = board->topPlayers[0]->transform()->Find("bg/ava")->gameObject()->GetComponent<Image>()->sprite;
    auto bob = Ranked("Bob", 900);
    // Private data is not handed to other accounts, so the load finds no IconID for Bob, as if he
    // had never chosen an avatar.
    Await([&](auto done, auto fail) {
        bob->UpdateUserData({{"IconID", "5"}}, UserDataPermission::Private, done, fail);
    });
    Open();
    ExpectShownAfterLoad();
    EXPECT_EQ(board->topPlayers[0]->transform()->Find("bg/ava")->gameObject()->GetComponent<Image>()->sprite, before);
}

TEST_F(Leaderboard, ANamesakeIsShownAsTheOwnRow) {
    Ranked("Bob", 900);
    // Changes only the local name. The board recognises the own row by name and not by player id,
    // so the other account called Bob is coloured as the player's and loses its info button.
    StaticVariables::PlayerName = "Bob";
    Open();
    EXPECT_EQ(Podium(0, "bg name/Text"), Own + "Bob</color>");
    EXPECT_FALSE(PodiumButton(0));
    EXPECT_FALSE(board->IAMLOOSER);
}

TEST_F(Leaderboard, AFailedStepStopsTheChainWithTheOverlayUp) {
    Ranked("Bob", 900);
    // The requests of one load in the order they are made; each turn lets the load get as far as
    // the named one.
    for (const char *operation : {"GetLeaderboard", "GetPlayerCombinedInfo", "GetLeaderboardAroundPlayer"}) {
        // The request around the player belongs to a player who is not among the loaded places. No
        // row carries the name "nobody", so the load goes on to that last request.
        StaticVariables::PlayerName = operation == std::string("GetLeaderboardAroundPlayer") ? "nobody" : "";
        // Only the next call of this operation fails, so each turn arms its own failure.
        game.client->FailNext(operation, BackendProtocol::InternalError, "store down");
        LogCapture log;
        Open();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Error on Load LeaderBoard")) << operation;
        EXPECT_FALSE(log.Contains("LeaderBoard loaded success")) << operation;
        EXPECT_FALSE(Part("LiderbordUI")->activeSelf()) << operation;
        EXPECT_TRUE(Overlay()->activeSelf()) << operation;
        // The watch is still running because the load never reached the step that ends it.
        EXPECT_TRUE(Watching()) << operation;
        // Ended by hand, so that the watch seen in the next turn is the one started by that turn's
        // own Open.
        StableConnectionSecure::instance->StopTimeOutListening();
    }
}

TEST_F(Leaderboard, ALoadStartsFromAClearBoard) {
    Ranked("Bob", 900);
    Open();
    // Leaves traces that a second load with two players would not overwrite by filling places: a
    // shown row in the last league and an enabled button on the empty third place.
    board->contentPaper->transform()->GetChild(3)->gameObject()->SetActive(true);
    board->topPlayers[2]->transform()->Find("bg name/btn info")->gameObject()->GetComponent<Button>()->interactable =
        true;
    Open();
    EXPECT_EQ(ShownRows(board->contentPaper.get()), 0);
    EXPECT_EQ(Podium(2, "bg name/Text"), "NONE");
    EXPECT_FALSE(PodiumButton(2));
    // The count starts again with each load; carried over, it would be 4.
    EXPECT_EQ(board->playerCount, 2);
}

TEST_F(Leaderboard, TheTabsSwitchBetweenPlayersAndClans) {
    Open();
    // Each tab has to hide the other table as well as show its own.
    Press("LiderbordUI/tab clans");
    EXPECT_TRUE(Part("LiderbordUI/clan table")->activeSelf());
    EXPECT_FALSE(Part("LiderbordUI/players table")->activeSelf());
    Press("LiderbordUI/tab players");
    EXPECT_FALSE(Part("LiderbordUI/clan table")->activeSelf());
    EXPECT_TRUE(Part("LiderbordUI/players table")->activeSelf());
    Press("LiderbordUI/btn back");
    EXPECT_FALSE(Part("LiderbordUI")->activeSelf());
    EXPECT_TRUE(Part("GeneralUI")->activeSelf());
}
} // namespace

namespace {
// Five ranked players and the player below them, on a backend that answers 0.1 s late.
struct SlowLeaderboard : Leaderboard {
    // The base fixture is already built at this point, so the accounts can be ranked here.
    SlowLeaderboard() {
        const std::pair<const char *, int> ranked[] = {{"Ann", 900}, {"Ben", 800}, {"Cat", 700}, {"Dan", 600},
                                                      {"Eve", 500}};
        for (auto [name, damage] : ranked)
            Ranked(name, damage);
        // Set last, and only on the player's own client, so ranking the others is not slowed down.
        game.client->SetLatency(0.1);
    }
    // Runs before the base fixtures are torn down, so whatever they still ask of the backend is
    // answered without delay.
    ~SlowLeaderboard() override { game.client->SetLatency(0.0); }
    // Six places in all: three on the podium and three in the top league. A load mixed into
    // another would show up as extra rows, shifted numbers or a count above 6.
    void ExpectPlaces() {
        EXPECT_EQ(Podium(0, "bg name/Text"), "Ann");
        EXPECT_EQ(Podium(1, "bg name/Text"), "Ben");
        EXPECT_EQ(Podium(2, "bg name/Text"), "Cat");
        GameObject *brilliant = board->contentBrilliant.get();
        EXPECT_EQ(ShownRows(brilliant), 3) << "Dan, Eve and the player";
        EXPECT_EQ(RowText(Row(brilliant, 0), "numer Text"), "4");
        EXPECT_EQ(RowText(Row(brilliant, 0), "name Text"), "Dan");
        EXPECT_EQ(RowText(Row(brilliant, 1), "numer Text"), "5");
        EXPECT_EQ(RowText(Row(brilliant, 1), "name Text"), "Eve");
        EXPECT_EQ(RowText(Row(brilliant, 2), "numer Text"), "6");
        EXPECT_EQ(board->playerCount, 6);
    }
    bool BoardShown() { return Part("LiderbordUI")->activeSelf(); }
};

// Goes through real taps, so it also needs the buttons to be reachable again after each opening
// and closing.
TEST_F(SlowLeaderboard, OpenedClosedAndReopenedByTouchKeepsEveryPlace) {
    ASSERT_TRUE(tap::On("GeneralUI/menu buttons/leaders BTN", 2));
    // Waits for the board itself, because with delayed answers a fixed number of frames could end
    // too early; 20 seconds is only the upper limit.
    ASSERT_TRUE(Engine::RunUntil([&] { return BoardShown(); }, 20.0f));
    ASSERT_TRUE(tap::On("LiderbordUI/btn back", 2));
    EXPECT_FALSE(BoardShown());
    ASSERT_TRUE(tap::On("GeneralUI/menu buttons/leaders BTN", 2));
    ASSERT_TRUE(Engine::RunUntil([&] { return BoardShown(); }, 20.0f));
    // Runs on after the board is up, so that any late answer has time to arrive and disturb the
    // places.
    Engine::RunFor(3.0f);
    ExpectPlaces();
    EXPECT_FALSE(Watching());
}

TEST_F(SlowLeaderboard, ALoadClosedHalfWayNeitherReopensTheBoardNorMixesIntoTheNext) {
    GeneralMenu *general = FindObjectOfType<GeneralMenu>();
    // Closed while its third request is out (as the back key does, or a tap that got through before).
    general->StateLiderorddUI(true);
    // At 0.1 s an answer, two have arrived after 0.25 s and the third is due at about 0.3 s.
    Engine::RunFor(0.25f);
    // Closing has to end the connection watch at once; left running, it would keep waiting for a
    // load that nobody needs.
    general->StateLiderorddUI(false);
    EXPECT_FALSE(Watching()) << "nobody waits for the dropped load";
    // Far longer than the remaining answers need, so the dropped load has had every chance to open
    // the board.
    Engine::RunFor(3.0f);
    EXPECT_FALSE(BoardShown()) << "the dropped load does not open the board again";
    EXPECT_TRUE(Part("GeneralUI")->activeSelf());

    // Two loads at once, the first dropped by the second: only the second fills the board.
    general->StateLiderorddUI(true);
    // After 0.15 s the first answer is in and the second request is out, so the load is cut off in
    // the middle.
    Engine::RunFor(0.15f);
    // Called directly, without closing the board first, so the new load itself has to make the
    // earlier one's answers count for nothing.
    board->LoadLeaderBoard();
    ASSERT_TRUE(Engine::RunUntil([&] { return BoardShown(); }, 20.0f));
    Engine::RunFor(3.0f);
    ExpectPlaces();
}
} // namespace
