/*
 * Plays the base gun screen in the menu scene against a backend in the same process. The tests
 * press buttons by their scene path, run frames until the answers are in, and compare what is
 * shown with what the server stored. The screen counts down by itself, but the server decides
 * whether a research is over, so both must agree on durations and time. Many tests also check the
 * waiting overlay and the watchdog, a timer armed around requests that falls back to a full reload
 * if an answer stays out.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../VideoAds.h"
#include "BackendTestSupport.h"
#include "MenuFixture.h"
#include "analytics/AnalyticsRecorder.h"
#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/InAppManager.h"
#include "game/armoury/ItemBasaGun.h"
#include "game/armoury/ShopInfoPanel.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/EditMenu.h"
#include "game/services/MobileNotificationManager.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Text.h"

namespace {
// Tiles is completed by a tile number. The other two end in a slash: Popup holds the research and
// creation window, SpeedUp the one for shortening a research.
const char *const Tiles = "EditUI/base guns/base gun ";
const char *const Popup = "Windows over/WinNotif/message 2/";
const char *const SpeedUp = "Windows over/WinNotif/message 1/";

// The menu scene of a new account whose base guns research in 60 s on both sides.
struct ResearchScreen : MenuFixture {
    ResearchScreen() {
        // timeOpen is static and outlives the fixture. The destructor puts the old values back, or
        // later tests would run with 60 s.
        savedTimes = GunCreateManager::timeOpen;
        GunCreateManager::timeOpen.fill(60);
        // The server's copy of the durations. If it differed from timeOpen, the countdown would
        // end at another moment than the server allows.
        game.service->Inspect([](BackendStore &s) {
            s.SetTitleData("createBasaGunTime", R"({"PaperGun": 60, "BulletGun": 60, "LaserGun": 60,
                "ElectricityGun": 60, "GrenadeGun": 60, "RocketGun": 60})");
        });
        AddTestFunctions(*game.service);
        game.service->AddFunction("TestSetUserData", [](ServerFunctionContext &context, const FunctionArgs &args) {
            context.SetUserData(args.Text("key"), args.Text("value"));
            return nlohmann::json{{"messageValue", "GOOD"}};
        });
        screen = GunCreateManager::instance;
        menu = FindObjectOfType<EditMenu>();
        // The tiles lie below EditUI and count as hidden while it is inactive.
        if (GameObject *edit = Part("EditUI"))
            edit->SetActive(true);
    }
    ~ResearchScreen() override { GunCreateManager::timeOpen = savedTimes; }

    void SetLevel(int level) {
        // The level exists twice: this copy decides what the tiles show, the server's statistic
        // whether a start is accepted.
        StaticVariables::Level = level;
        // The level is the server's own statistic, which no client writes: set on the store.
        game.service->Inspect(
            [level](BackendStore &s) { s.SetStatistic(s.FindAccountByDevice("device-A")->seq, "Level", level); });
    }
    void SetUserData(const std::string &key, const std::string &value) {
        Call("TestSetUserData", {{"key", key}, {"value", value}});
    }
    void SetBalance(const std::string &code, int amount) {
        // TestChange adds a difference, so the present server balance is subtracted first.
        Call("TestChange", {{"code", code}, {"amount", amount - ServerBalances()[code]}});
    }
    std::string UserData(const std::string &key) { return ServerUserData(key).value_or(""); }
    // The slot reload, which ends with the tile refresh.
    void Reload() {
        menu->LoadDataGunClass.GetPlayerData();
        // The reload is a chain of requests, and these frames give all of them time to answer.
        Engine::RunFrames(20);
    }
    // Both clocks move: the backend's and the game's.
    void Wait(int seconds) {
        // Goes second by second so that neither clock runs ahead. The backend moves first and is
        // therefore not behind when the countdown reaches its end.
        for (int i = 0; i < seconds; ++i) {
            *game.clock.now += 1;
            Engine::RunFor(1.0f);
        }
    }
    ItemBasaGun *Tile(int k) { return screen->ItemBasaGunCS[static_cast<size_t>(k)].get(); }
    // The first active part decides: 0 researched, with its price shown, 1 running, 2 ready to
    // research, 3 locked by level, -1 none of them.
    int State(int k) {
        ItemBasaGun *tile = Tile(k);
        if (tile->price->activeSelf())
            return 0;
        if (tile->time_obj->activeSelf())
            return 1;
        if (tile->investigate_obj->activeSelf())
            return 2;
        return tile->lock_obj->activeSelf() ? 3 : -1;
    }
    std::vector<int> States() {
        std::vector<int> states;
        for (int k = 0; k < GunCreateManager::KindCount; ++k)
            states.push_back(State(k));
        return states;
    }
    bool Shown(const std::string &path) {
        GameObject *go = Part(path);
        // Looks at the whole hierarchy, so a panel inside a closed window counts as hidden.
        return go && go->activeInHierarchy();
    }
    bool Notified() {
        const auto &list = MobileNotificationManager::instance->localNotifications;
        return std::any_of(list.begin(), list.end(),
                           [](const LocalNotification &n) { return n.uniqueID == "baseInvest"; });
    }
    // Needs tile k to be researchable. The first press opens the popup, the second confirms, and
    // the frames let the start be stored and the tiles refresh.
    void StartResearch(int k) {
        Press(Tiles + std::to_string(k) + "/investigate/investigate BTN");
        Press(std::string(Popup) + "investigate BTN");
        Engine::RunFrames(20);
    }
    // True while the watchdog is counting, meaning a request has not been settled.
    bool Armed() { return StableConnectionSecure::instance->isTimeOutListening; }
    // The overlay that covers the menu while an answer is awaited.
    bool Waiting() { return menu->blankWindow->activeSelf(); }

    std::array<int, 6> savedTimes{};
    GunCreateManager *screen = nullptr;
    EditMenu *menu = nullptr;
};

TEST_F(ResearchScreen, TilesShowResearchedResearchableAndLevelLockedGuns) {
    ASSERT_NE(screen, nullptr);
    struct Case {
        int openBasa, level;
        std::vector<int> states;
    };
    // openBasa is the index of the last researched gun, so 2 gives three researched tiles. Of the
    // rest, those whose level is reached show as researchable, even when they are not next in
    // line.
    const Case cases[] = {
        {0, 1, {0, 3, 3, 3, 3, 3}}, // the next gun is locked below its open level 3
        {0, 3, {0, 2, 3, 3, 3, 3}},
        {1, 6, {0, 0, 2, 3, 3, 3}},
        {2, 20, {0, 0, 0, 2, 2, 2}}, // every reachable tile shows researchable
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.openBasa);
        SetUserData("OpenBasaGun", std::to_string(c.openBasa));
        // Only the local level is set, since this test looks at tiles and starts no research.
        StaticVariables::Level = c.level;
        Reload();
        EXPECT_EQ(States(), c.states);
    }
    EXPECT_EQ(Tile(3)->lvlTExt->text, "8");
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(Tile(0)->spiner->activeSelf());
    EXPECT_FALSE(Armed());
}

TEST_F(ResearchScreen, OnlyTheNextBaseGunStartsAResearch) {
    // At level 20 tile 3 looks researchable and opens its popup. Only the confirmation is refused,
    // because gun 1 comes next, and message 6 takes the place of the popup.
    SetLevel(20);
    Reload();
    Press(std::string(Tiles) + "3/investigate/investigate BTN");
    EXPECT_TRUE(Shown("Windows over/WinNotif/message 2"));
    Press(std::string(Popup) + "investigate BTN");
    Engine::RunFrames(10);
    EXPECT_TRUE(Shown("Windows over/WinNotif/message 6"));
    EXPECT_FALSE(Shown("Windows over/WinNotif/message 2"));
    EXPECT_EQ(UserData("InvestigateGun"), "none");
}

TEST_F(ResearchScreen, AResearchCountsDownOnTheServerClockAndEndsOnce) {
    SetLevel(3);
    Reload();
    // Must begin before the research, because the lines it collects are counted at the end.
    LogCapture log;
    StartResearch(1);
    EXPECT_EQ(UserData("InvestigateGun"), "BulletGun");
    EXPECT_EQ(UserData("TimeBasaGun"), std::to_string(game.clock.now->load()));
    EXPECT_FALSE(Shown("Windows over/WinNotif")) << "the popup closes";
    EXPECT_EQ(State(1), 1);
    EXPECT_EQ(Tile(1)->time_text->text, "00:01:00");
    EXPECT_TRUE(Notified());
    EXPECT_FALSE(Waiting());

    Wait(30);
    EXPECT_EQ(Tile(1)->time_text->text, "00:00:30");
    Reload(); // a reload restarts the countdown from the server time
    Wait(20);
    EXPECT_EQ(Tile(1)->time_text->text, "00:00:10");
    EXPECT_EQ(UserData("OpenBasaGun"), "0");
    // Ten seconds remain. The two extra ones leave time for the end to be sent, answered and shown
    // on the tile.
    Wait(12);
    EXPECT_EQ(Tile(1)->time_text->text, "00:00:00");
    EXPECT_EQ(State(1), 0);
    EXPECT_EQ(UserData("OpenBasaGun"), "1");
    EXPECT_EQ(UserData("InvestigateGun"), "none");
    EXPECT_FALSE(Notified());
    EXPECT_FALSE(screen->b_time);
    // More time after the end would bring out a second one. Each end logs one Clear line, and
    // exactly one is expected.
    Wait(5);
    int ends = 0;
    for (const LogLine &line : log.Lines())
        ends += line.message == "Clear";
    EXPECT_EQ(ends, 1);
}

TEST_F(ResearchScreen, OpeningTheCatalogueAfterTheResearchTimeEndsItAtOnce) {
    SetLevel(3);
    Reload();
    StartResearch(1);
    // With the local timer stopped, only the reload can notice that the hour added to the server
    // clock has passed.
    screen->StopLocalTimer(); // as if the game had been closed
    *game.clock.now += 3600;
    Reload();
    // The reload discovers the finished research and then sends its end, which needs frames beyond
    // those in Reload().
    Engine::RunFrames(20);
    EXPECT_EQ(State(1), 0);
    EXPECT_EQ(Tile(1)->time_text->text, "Изучено");
    EXPECT_EQ(UserData("OpenBasaGun"), "1");
    Reload();
    // Gun 1 is now researched, and gun 2 stays locked because the level is still 3.
    EXPECT_EQ(States(), (std::vector<int>{0, 0, 3, 3, 3, 3}));
}

TEST_F(ResearchScreen, AForgedEarlyEndDoesNotOpenTheGun) {
    SetLevel(3);
    Reload();
    StartResearch(1);
    screen->result_time = 1000; // a client that skips its countdown
    // Enough for the screen to believe the research is over and ask for its end, while the server
    // has seen 2 of 60 s.
    Wait(2);
    EXPECT_EQ(UserData("OpenBasaGun"), "0");
    Reload();
    EXPECT_EQ(State(1), 1) << "the server put the running research back";
}

TEST_F(ResearchScreen, CreatingAGunChargesItsPricesAndReloadsTheSlots) {
    SetUserData("OpenBasaGun", "1");
    // The popup reads its prices from these arrays. The amount taken is the server's own, and the
    // balances below show that both match.
    StaticVariables::Price_BasaGun_PA[1] = 1500;
    StaticVariables::Price_BasaGun_GL[1] = 150;
    SetBalance("PA", 2000);
    SetBalance("GL", 200);
    Reload();
    // On a researched gun the icon opens the same popup with the creation fields.
    Press(std::string(Tiles) + "1/icon");
    EXPECT_EQ(Part(std::string(Popup) + "icon gun")->GetComponent<Image>()->sprite->label, "B");
    EXPECT_EQ(Part(std::string(Popup) + "paper price")->GetComponent<Text>()->text, "1500");
    EXPECT_EQ(Part(std::string(Popup) + "glue price")->GetComponent<Text>()->text, "150");
    InputField *name = Part(std::string(Popup) + "name field")->GetComponent<InputField>();
    EXPECT_FALSE(name->text().empty()) << "a default name is offered";
    name->SetText("");
    // Taken before the press, so the check does not depend on how many guns were made earlier.
    int made = StaticVariables::GunsMade;
    Press(std::string(Popup) + "create BTN");
    Engine::RunFrames(30);
    InventoryResult inventory = ServerInventory();
    ASSERT_EQ(inventory.items.size(), 2u);
    EXPECT_EQ(inventory.items[1].customData.at("GunName"), "") << "an empty name is sent empty";
    // 2000 - 1500 leaves 500 paper and 200 - 150 leaves 50 glue, already visible in the client
    // because the slots were reloaded.
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::PA], 500);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GL], 50);
    EXPECT_EQ(StaticVariables::GunsMade, made + 1);
    EXPECT_EQ(StaticVariables::nameItemBasaGun[1], "BulletGun");
    EXPECT_EQ(AnalyticsRecorder::EventsNamed("BuyWeapon").size(), 2u) << "engine and social sinks";
    EXPECT_FALSE(Shown("Windows over/WinNotif"));
    EXPECT_FALSE(Waiting());
    EXPECT_FALSE(Armed());
}

// The watchdog is one timer: each request after a creation is armed only once the one before has answered,
// so a lost answer anywhere in the chain still ends in the full reload.
TEST_F(ResearchScreen, ALostAnswerAfterACreationLeavesTheWatchdogArmed) {
    for (const char *lost : {"GetUserInventory", "GetUserData"}) {
        SCOPED_TRACE(lost);
        SetUserData("OpenBasaGun", "0");
        Reload();
        screen->OpenInvistigate(0);
        // The answer is dropped, not failed, so no error handler runs and only the watchdog can
        // notice.
        game.client->DropNext(lost);
        Press(std::string(Popup) + "create BTN");
        Engine::RunFrames(20);
        EXPECT_TRUE(Armed());
        // Stopped by hand, or it could fire its reload in the middle of the next pass.
        StableConnectionSecure::instance->StopTimeOutListening();
        // The popup may still be open, as the lost answer broke the chain before its end.
        if (menu->WinNotif->activeSelf())
            menu->ChoseBasaOpen(0);
    }
    // Both creations succeeded on the server: the starter gun plus one from each pass.
    EXPECT_EQ(ServerInventory().items.size(), 3u);
}

TEST_F(ResearchScreen, AFailedGunsMadeUpdateShowsTheFailurePanel) {
    // PaperGun is researched from the start, so its creation popup can be opened without
    // preparation.
    screen->OpenInvistigate(0);
    game.client->FailNext("UpdateStatistics", 1000, "broken");
    LogCapture log;
    Press(std::string(Popup) + "create BTN");
    Engine::RunFrames(20);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Error update GunsMade 1000"));
    EXPECT_TRUE(Shown("Windows over/WinNotif/message 5"));
    EXPECT_FALSE(Waiting());
    // The watchdog stays armed after the error. Its full reload is what brings the new gun to the
    // screen, since the chain stopped at the statistic.
    EXPECT_TRUE(Armed());
    EXPECT_EQ(ServerInventory().items.size(), 2u) << "the gun exists already";
}

TEST_F(ResearchScreen, CreationRefusalsShowTheirMessagePanels) {
    struct Case {
        const char *openBasa;
        int paper;
        const char *panel;
    };
    // First a researched gun without paper, then plenty of paper for a gun not researched. Glue is
    // ample in both, so it does not decide.
    const Case cases[] = {{"1", 0, "message 4"}, {"0", 100000, "message 5"}};
    StaticVariables::Price_BasaGun_PA[1] = 1500;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panel);
        SetUserData("OpenBasaGun", c.openBasa);
        SetBalance("PA", c.paper);
        SetBalance("GL", 100000);
        // Called directly, because in the second case the tile itself offers no creation.
        screen->OpenInvistigate(1);
        Press(std::string(Popup) + "create BTN");
        Engine::RunFrames(10);
        EXPECT_TRUE(Shown(std::string("Windows over/WinNotif/") + c.panel));
        EXPECT_FALSE(Waiting());
        // A refusal is a complete answer, so the watchdog is off again, unlike after a failed
        // request.
        EXPECT_FALSE(Armed());
        // Closes the panel so that the next case starts with the window shut.
        menu->ChoseBasaOpen(0);
    }
    EXPECT_EQ(ServerInventory().items.size(), 1u);
}

// The gold button is pressed three times: the request fails, the gold is missing, the payment goes
// through. The research has to survive the first two.
TEST_F(ResearchScreen, GoldSpeedUpEndsTheResearchAtTheNextStep) {
    SetLevel(3);
    Reload();
    StartResearch(1);
    SetBalance("GO", 0);
    Press(std::string(Tiles) + "1/time/speed up BTN");
    EXPECT_TRUE(Shown(std::string(SpeedUp) + "content 0"));
    EXPECT_EQ(Part(std::string(SpeedUp) + "content 0/price time")->GetComponent<Text>()->text, "1");
    game.client->FailNext("ExecuteFunction", 1000, "broken");
    Press(std::string(SpeedUp) + "content 0/gold BTN");
    Engine::RunFrames(10);
    EXPECT_FALSE(Waiting()) << "an error hides the overlay";
    EXPECT_TRUE(Armed()) << "and leaves the reload to the watchdog";
    // Keeps the reload from interrupting the test, and makes the next Armed() check speak for the
    // second press alone.
    StableConnectionSecure::instance->StopTimeOutListening();

    Press(std::string(SpeedUp) + "content 0/gold BTN");
    Engine::RunFrames(10);
    EXPECT_FALSE(Armed()) << "short of gold";
    EXPECT_EQ(State(1), 1);
    GameObject *info = FindObjectOfType<InAppManager>()->infoPanel.get();
    EXPECT_TRUE(info->activeSelf());
    EXPECT_EQ(info->transform()->Find("Text")->gameObject()->GetComponent<Text>()->text,
              ShopInfoPanel::Localized("no_many"));
    // Just past the 4 s delay. RunFor moves only the game, so the server clock stands still
    // meanwhile.
    Engine::RunFor(4.2f);
    EXPECT_FALSE(info->activeSelf());
    EXPECT_TRUE(Shown("ShopUI")) << "the shop opens 4 s later";
    EXPECT_FALSE(Waiting());

    // The price is 1, so 4 must remain both on the server and in the client's copy.
    SetBalance("GO", 5);
    Press(std::string(SpeedUp) + "content 0/gold BTN");
    Engine::RunFrames(10);
    EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GO], 4);
    EXPECT_EQ(ServerBalances()["GO"], 4);
    // The payment only moves the start back. The next step of the countdown notices it and asks
    // for the end.
    Wait(2);
    EXPECT_EQ(State(1), 0);
    EXPECT_EQ(UserData("OpenBasaGun"), "1");
    EXPECT_FALSE(Waiting());
}
} // namespace

namespace {
TEST_F(ResearchScreen, TheVideoSpeedUpLoadsAVideoWithThePopupAndShowsItForTheResearch) {
    SetLevel(3);
    Reload();
    StartResearch(1);
    StartVideoAds();
    // The network counters run on across tests, so loads and shows are compared with their values
    // before each press.
    int loads = RewardedVideoNetwork::LoadRequests();
    Press(std::string(Tiles) + "1/time/speed up BTN");
    EXPECT_EQ(RewardedVideoNetwork::LoadRequests(), loads + 1);
    // The video is loaded when the popup opens, and the ads button needs it ready. The wait gives
    // up after 2 s.
    ASSERT_TRUE(Engine::RunUntil([] { return AdsManager::instance->IsLoaded(); }, 2.0f));
    int shows = RewardedVideoNetwork::Shows();
    Press(std::string(SpeedUp) + "content 0/ads BTN");
    EXPECT_EQ(RewardedVideoNetwork::Shows(), shows + 1);
    // The server looks for a watched video under this same placement name before it grants the
    // speed-up.
    EXPECT_EQ(AdsManager::instance->currentAdId, "ReduceInvestigateTime");
    EXPECT_EQ(AdsManager::instance->gunID, "none");
}
} // namespace
