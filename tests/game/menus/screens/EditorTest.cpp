/*
 * Runs the pen and tank editors of the menu against a backend in the same process, from opening a
 * panel through buying and equipping to the carousel that picks the item. A test opens an editor,
 * centres an item, presses a button and lets frames pass until the answer has arrived; then it
 * compares the labels, the client's profile and the server's stored data. Level and currencies
 * exist on both sides, so the helpers that prepare a test change both. Purchase and equip requests
 * are answered only in later frames, which is why the waits sit between action and check.
 */
#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "MenuFixture.h"
#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/CarouselArrowsController.h"
#include "game/menus/EditMenu.h"
#include "game/menus/MenuAnswers.h"
#include "game/menus/PencilAndTankEdit.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/CarouselBox.h"
#include "ui/CircularScroll.h"
#include "ui/Text.h"

namespace {
// The colours of the difference labels: green for zero or a gain, red for a loss.
const Color Green{0, 1, 0, 1};
const Color Red{1, 0, 0, 1};

struct Editor : MenuFixture {
    Editor() {
        AddTestFunctions(*game.service);
        // Writes the level straight into the server's statistics, so a test can meet or miss an
        // item's level requirement without playing for it.
        game.service->AddFunction("TestSetLevel", [](ServerFunctionContext &context, const FunctionArgs &args) {
            context.SetStatistic("Level", args.Int("level"));
            return nlohmann::json{{"messageValue", "GOOD"}};
        });
        // Answers like a refused purchase and writes down what the client sent.
        game.service->AddFunction("TestUnlockEcho", [](ServerFunctionContext &context, const FunctionArgs &args) {
            context.Log(args.Record().dump());
            return context.Refuse("MONEY_PROBLEM");
        });
        game.service->AddFunction("TestResetPens", [](ServerFunctionContext &context, const FunctionArgs &args) {
            // Without a "list" argument the server goes back to owning pen 0 only; with one, a
            // test can store any text, even an unreadable one.
            context.SetUserData("availablePens", args.Text("list", "1,0,0,0,0,0,0,0,0"));
            return nlohmann::json{{"messageValue", "GOOD"}};
        });
        edit = FindObjectOfType<EditMenu>();
    }

    // Goes through the menu's own open methods, so ownership is loaded from the server as in play.
    // The ten frames give that answer time to arrive before the editor is returned.
    PencilAndTankEdit *Open(bool pen) {
        pen ? edit->StatePenciLEditlUI() : edit->StateTankEditlUI();
        Engine::RunFrames(10);
        return (pen ? edit->EditPencilUI : edit->EditTankUI)->GetComponent<PencilAndTankEdit>();
    }
    // The extra frame lets the editor notice the centred item and redraw its labels and buy
    // button. A failed ASSERT in a void helper like this leaves only the helper; the test itself
    // runs on.
    void Show(PencilAndTankEdit *editor, int id) {
        ASSERT_TRUE(editor->listBank->GetComponent<CircularScroll>()->CentreOn(id));
        Engine::RunFrames(1);
    }
    // The player's level on both sides.
    void SetLevel(int level) {
        StaticVariables::Level = level;
        ASSERT_EQ(Call("TestSetLevel", {{"level", level}}).result["messageValue"], "GOOD");
    }
    // Adds the amount on the server first and then to the client's copy, so the two move together.
    // Any code other than PA or GL is booked to the GO slot on the client.
    void Give(const std::string &code, int amount) {
        ASSERT_EQ(Call("TestChange", {{"code", code}, {"amount", amount}}).result["messageValue"], "GOOD");
        StaticVariables::currency_virtual[code == "PA"   ? StaticVariables::PA
                                          : code == "GL" ? StaticVariables::GL
                                                         : StaticVariables::GO] += amount;
    }
    // A key the server does not hold reads as an empty string.
    std::string UserData(const std::string &key) { return ServerUserData(key).value_or(""); }
    // Looks below the buy button by path and returns null when nothing is found there.
    GameObject *BuyPart(PencilAndTankEdit *editor, const std::string &path) {
        Transform *found = editor->buyButton->transform()->Find(path);
        return found ? found->gameObject() : nullptr;
    }
    std::string BuyText(PencilAndTankEdit *editor, const std::string &container) {
        return BuyPart(editor, "container/" + container + "/Text")->GetComponent<Text>()->text;
    }
    // The notification window shows dots while a request is under way and the outcome afterwards.
    // This helper and the next find its parts by name, so renaming those objects breaks them.
    Text *Notice(PencilAndTankEdit *editor) {
        return editor->vereficationMenu->transform()
            ->Find("notification APPLY/Text")
            ->gameObject()
            ->GetComponent<Text>();
    }
    Button *NoticeButton(PencilAndTankEdit *editor) {
        return editor->vereficationMenu->transform()
            ->Find("notification APPLY/apply BTN")
            ->gameObject()
            ->GetComponent<Button>();
    }
    // Tells whether the connection timeout is still being listened for. It should be off once a
    // proper answer, even a refusal, has come in.
    bool Armed() { return StableConnectionSecure::instance->isTimeOutListening; }
    // Presses buy and the window's confirm, and waits for the answer.
    void Buy(PencilAndTankEdit *editor) {
        editor->BuyButton();
        ASSERT_TRUE(editor->vereficationMenu->activeSelf());
        Transform *ask = editor->vereficationMenu->transform()->Find("shop APPLY");
        ASSERT_TRUE(ask->gameObject()->activeSelf());
        ask->Find("apply BTN")->gameObject()->GetComponent<Button>()->Press();
        // No frame has run since the press, so these checks see the state between request and
        // answer: the question closed, the dots shown and the notice's button locked.
        EXPECT_FALSE(ask->gameObject()->activeSelf());
        EXPECT_TRUE(editor->vereficationMenu->transform()->Find("notification APPLY")->gameObject()->activeSelf());
        EXPECT_EQ(Notice(editor)->text, ".  .  .");
        EXPECT_FALSE(NoticeButton(editor)->interactable);
        Engine::RunFrames(10);
    }
    // The video's reward: confirms pen 1 without the window's question, and waits for the answer.
    void Confirm(PencilAndTankEdit *editor) {
        editor->ConfirmTransaction();
        EXPECT_EQ(Notice(editor)->text, ".  .  .");
        EXPECT_FALSE(NoticeButton(editor)->interactable);
        Engine::RunFrames(10);
    }
    // The harness runs without the localisation service, which leaves the keys as they are.
    static std::string Localized(const char *key) {
        return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
    }

    EditMenu *edit = nullptr;
};

TEST_F(Editor, OpeningThePenEditorLoadsOwnershipAndShowsThePanel) {
    PencilAndTankEdit *pens = Open(true);
    ASSERT_NE(pens, nullptr);
    EXPECT_TRUE(pens->isDataLoaded);
    EXPECT_TRUE(edit->EditPencilUI->activeSelf());
    EXPECT_FALSE(edit->blankWindow->activeSelf());
    EXPECT_FALSE(Armed());
    // One entry per pen, 1 for owned; a new player owns just pen 0, which is also the equipped
    // one.
    EXPECT_EQ(pens->availabelItems, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pens->currentItemNum, 0);
    ASSERT_EQ(pens->listBoxes.size(), 9u);

    // Owned: no lock, the equipped mark. Above the player's level 1: the lock with its level.
    Transform *box0 = pens->listBoxes[0]->transform();
    EXPECT_FALSE(box0->Find("lock")->gameObject()->activeSelf());
    EXPECT_TRUE(box0->Find("used")->gameObject()->activeSelf());
    Transform *box4 = pens->listBoxes[4]->transform();
    EXPECT_TRUE(box4->Find("lock")->gameObject()->activeSelf());
    EXPECT_EQ(box4->Find("lock/Text/Text (1)")->gameObject()->GetComponent<Text>()->text, "5");
    EXPECT_FALSE(box4->Find("used")->gameObject()->activeSelf());
    // Pen 1 opens at level 1: not owned, but not locked either.
    EXPECT_FALSE(pens->listBoxes[1]->transform()->Find("lock")->gameObject()->activeSelf());
}

// The stored text "1,x" gives the list {1, 0}: the bad entry becomes 0 and is logged with its key
// and text, and the list is not filled up to nine entries.
TEST_F(Editor, AnUnreadableOwnershipEntryCountsAsNotOwnedAndTheEditorStillOpens) {
    Call("TestResetPens", {{"list", "1,x"}});
    LogCapture log;
    PencilAndTankEdit *pens = Open(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'availablePens' holds 'x'"));
    EXPECT_EQ(pens->availabelItems, (std::vector<int>{1, 0}));
    EXPECT_TRUE(pens->isDataLoaded);
    // Past the end of the list: not owned, so offered.
    Show(pens, 5);
    EXPECT_TRUE(pens->buyButton->activeSelf());
}

TEST_F(Editor, TheBuyButtonShowsTheDisplayedItemsPricesAndLevelGate) {
    PencilAndTankEdit *pens = Open(true);
    Show(pens, 0);
    EXPECT_FALSE(pens->buyButton->activeSelf()) << "an owned item is not for sale";

    Show(pens, 2); // 500 paper, 50 glue, no gold; opens at level 2
    EXPECT_EQ(pens->currentDisplayItem, 2);
    EXPECT_TRUE(pens->buyButton->activeSelf());
    EXPECT_TRUE(BuyPart(pens, "container/paper")->activeSelf());
    EXPECT_EQ(BuyText(pens, "paper"), "500");
    EXPECT_EQ(BuyText(pens, "glue"), "50");
    EXPECT_FALSE(BuyPart(pens, "container/gold")->activeSelf());
    EXPECT_FALSE(BuyPart(pens, "container/video")->activeSelf());

    struct Gate {
        int level;
        bool interactable;
    };
    // Pen 2 needs level 2, so level 1 blocks the button and levels 2 and 3 free it. The level gate
    // only affects whether it can be pressed; the button stays visible throughout. One frame is
    // enough for a changed level to show.
    for (Gate gate : {Gate{1, false}, Gate{2, true}, Gate{3, true}}) {
        StaticVariables::Level = gate.level;
        Engine::RunFrames(1);
        EXPECT_EQ(pens->buyButton->GetComponent<Button>()->interactable, gate.interactable) << gate.level;
        EXPECT_TRUE(pens->buyButton->activeSelf());
    }

    // All three prices 0: an empty button.
    GameCloudPreference::instance->pencilPaperPrices[2] = 0;
    GameCloudPreference::instance->pencilGluePrices[2] = 0;
    Engine::RunFrames(1);
    for (const char *name : {"paper", "glue", "gold", "video"})
        EXPECT_FALSE(BuyPart(pens, std::string("container/") + name)->activeSelf()) << name;
}

TEST_F(Editor, PenOneIsOfferedForAVideoAndItsRewardBuysItEvenAfterTheCarouselMoved) {
    PencilAndTankEdit *pens = Open(true);
    Show(pens, 1);
    EXPECT_TRUE(pens->buyButton->activeSelf());
    EXPECT_TRUE(BuyPart(pens, "container/video")->activeSelf());
    EXPECT_EQ(BuyText(pens, "video"), "1");
    for (const char *name : {"paper", "glue", "gold"})
        EXPECT_FALSE(BuyPart(pens, std::string("container/") + name)->activeSelf()) << name;

    pens->BuyButton();
    EXPECT_FALSE(pens->vereficationMenu->activeSelf()) << "the video asks nothing more";
    // The video, watched to its end as the ad service beside the backend sees it: pen 1 is paid with it.
    std::string player = Backend::Client().PlayerId();
    // An open view under this name shows that pressing buy started the video for pen 1.
    std::optional<AdService::View> view = game.ads->OpenView(player, "OpenPen_1");
    ASSERT_TRUE(view);
    Engine::RunFor(3.0f);
    ASSERT_EQ(game.ads->FinishView(player, view->id, true), AdService::Finish::Completed);

    // The carousel moves to pen 3 before the reward arrives. The purchase must stay with pen 1, so
    // the stored list becomes "1,1,0,..." and entry 3 remains 0.
    Show(pens, 3);
    Confirm(pens);
    EXPECT_TRUE(pens->vereficationMenu->activeSelf());
    EXPECT_TRUE(pens->vereficationMenu->transform()->Find("notification APPLY")->gameObject()->activeSelf());
    EXPECT_EQ(UserData("availablePens"), "1,1,0,0,0,0,0,0,0");
    EXPECT_EQ(Notice(pens)->text, Localized("shop_text_notification_buy"));
    EXPECT_TRUE(NoticeButton(pens)->interactable);
    EXPECT_TRUE(pens->Owned(1)) << "reloaded after the purchase";
}

// Swaps the purchase function for the echo, which logs the request it receives, so the exact
// arguments can be read from the log.
TEST_F(Editor, ThePurchaseSendsTheLoadedListWithTheBoughtEntrySet) {
    PencilAndTankEdit *pens = Open(true);
    pens->unlockString = "TestUnlockEcho";
    // This list differs from the one the server holds, which shows where the request takes its
    // list from: {1, 0, 1} with entry 1 set goes out as "1,1,1". The numbers travel as quoted
    // text.
    pens->availabelItems = {1, 0, 1};
    Show(pens, 1);
    LogCapture log;
    Confirm(pens);
    EXPECT_TRUE(log.Contains("\"availableItems\":\"1,1,1\""));
    EXPECT_TRUE(log.Contains("\"currentItem\":\"1\""));
    EXPECT_TRUE(log.Contains("\"GluePrice\":\"0\""));
    EXPECT_TRUE(log.Contains("FULL RESULT: MONEY_PROBLEM"));
}

TEST_F(Editor, PurchaseOutcomes) {
    struct Case {
        const char *name;
        int level, paper, glue;
        const char *function;
        std::string notice; // empty: left at the dots
        bool armed, bought;
    };
    // Pen 2 costs 500 paper and 50 glue and opens at level 2. The first row can pay and keeps 100
    // and 10, the second is 100 paper short, the third is one level too low, and the last calls a
    // function the server does not have.
    const Case cases[] = {
        {"good", 2, 600, 60, "UnlockPen", Localized("shop_text_notification_buy"), false, true},
        {"money", 2, 400, 60, "UnlockPen", Localized("no_many"), false, false},
        {"level", 1, 600, 60, "UnlockPen", MenuAnswers::RefusalText("LEVEL_PROBLEM"), false, false},
        {"error", 2, 600, 60, "NoSuchFunction", Localized("problem_inet"), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetLevel(c.level);
        // Gives only the difference to the wanted balance, because the cases share one player.
        // After the first row 100 paper is left, so the second row adds 300 to reach 400.
        Give("PA", c.paper - ServerBalances()["PA"]);
        Give("GL", c.glue - ServerBalances()["GL"]);
        Call("TestChange", {{"code", "GO"}, {"amount", 0}});
        PencilAndTankEdit *pens = Open(true);
        pens->unlockString = c.function;
        Show(pens, 2);
        // A copy of the client's balances, so that the checks below measure the change and do not
        // depend on client and server starting from the same amounts.
        auto before = StaticVariables::currency_virtual;
        AttributesOfChanges *hub = FindObjectOfType<AttributesOfChanges>();
        std::vector<Text *> counters = {hub->glue_section.arrayGlueTextNow.at(0).get(),
                                        hub->gold_section.arrayGoldTextNow.at(0).get(),
                                        hub->paper_section.arrayPaperTextNow.at(0).get()};
        // The marker text reveals whether the counters were redrawn: a purchase must replace it
        // with the balance, while a refusal or an error must leave it.
        for (Text *counter : counters)
            counter->text = "stale";
        LogCapture log;
        Buy(pens);
        // Only the failed call leaves the timeout armed. A refusal is still an answer and ends it.
        EXPECT_EQ(Armed(), c.armed);
        EXPECT_EQ(Notice(pens)->text, c.notice.empty() ? ".  .  ." : c.notice);
        EXPECT_EQ(NoticeButton(pens)->interactable, !c.notice.empty());
        std::map<std::string, int> server = ServerBalances();
        EXPECT_EQ(server["PA"], c.bought ? c.paper - 500 : c.paper);
        EXPECT_EQ(server["GL"], c.bought ? c.glue - 50 : c.glue);
        EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::PA],
                  before[StaticVariables::PA] - (c.bought ? 500 : 0));
        EXPECT_EQ(StaticVariables::currency_virtual[StaticVariables::GL],
                  before[StaticVariables::GL] - (c.bought ? 50 : 0));
        EXPECT_EQ(UserData("availablePens"), c.bought ? "1,0,1,0,0,0,0,0,0" : "1,0,0,0,0,0,0,0,0");
        // The slots are in the same order as the counters above, glue, gold, paper, because the
        // loop pairs them by index.
        const int slots[] = {StaticVariables::GL, StaticVariables::GO, StaticVariables::PA};
        for (size_t i = 0; i < counters.size(); ++i)
            EXPECT_EQ(counters[i]->text,
                      c.bought ? std::to_string(StaticVariables::currency_virtual[slots[i]]) : std::string("stale"))
                << "counter " << i;
        EXPECT_EQ(log.Contains(LogLevel::Error, "Can't buy new PEN/TANK"), std::string(c.function) == "NoSuchFunction");
        // Put the purchase back for the next case.
        if (c.bought)
            Call("TestResetPens", nullptr);
        // The failed call leaves the timeout armed, so it is stopped here before anything else
        // runs. Balances need no such step, since each case tops them up itself.
        StableConnectionSecure::instance->StopTimeOutListening();
    }
}

TEST_F(Editor, EquipSendsOnlyAnOwnedItemThatIsNotEquipped) {
    SetLevel(2);
    // Exactly the price of pen 2, so that it can be bought and then equipped.
    Give("PA", 500);
    Give("GL", 50);
    PencilAndTankEdit *pens = Open(true);
    Show(pens, 2);
    Buy(pens);
    ASSERT_TRUE(pens->Owned(2));

    // Capturing starts after the purchase, whose own result line would otherwise spoil the check
    // that no request was answered.
    LogCapture log;
    Show(pens, 0);
    pens->SaveButton(); // already equipped
    Show(pens, 4);
    pens->SaveButton(); // not owned
    // Both presses get the usual ten frames, long enough for an answer to be logged if either had
    // sent a request.
    Engine::RunFrames(10);
    EXPECT_FALSE(log.Contains("FULL RESULT"));

    Show(pens, 2);
    pens->SaveButton();
    Engine::RunFrames(10);
    EXPECT_TRUE(log.Contains("FULL RESULT: GOOD"));
    EXPECT_EQ(UserData("currentPen"), "2");
    EXPECT_FALSE(Armed());
    EXPECT_EQ(pens->currentItemNum, 0) << "the editor keeps its state until it is opened again";
}

TEST_F(Editor, PenAccuracyAgainstTheEquippedPen) {
    // Only three entries for nine pens, set before the editor opens; the missing ones are used at
    // the end of the test.
    GameCloudPreference::instance->pencilsAccuracy = {75, 60, 75};
    PencilAndTankEdit *pens = Open(true);
    struct Case {
        int shown;
        const char *value, *difference;
        Color color;
    };
    // Pen 0 is equipped with 75, so pen 1 shows 60 - 75 = -15 in red. Equal values show "+0" in
    // green, both for another pen with 75 and for the equipped pen itself.
    for (Case c : {Case{1, "60", "-15", Red}, Case{2, "75", "+0", Green}, Case{0, "75", "+0", Green}}) {
        Show(pens, c.shown);
        EXPECT_EQ(pens->stateValueText[0]->text, c.value);
        EXPECT_EQ(pens->diffStateValueText[0]->text, c.difference);
        EXPECT_EQ(pens->diffStateValueText[0]->color, c.color);
    }
    // An id past the accuracy list counts as 0 rather than reading past it.
    Show(pens, 5);
    EXPECT_EQ(pens->stateValueText[0]->text, "0");
    EXPECT_EQ(pens->diffStateValueText[0]->text, "-75");
}

TEST_F(Editor, TankHealthAndSpeedAgainstTheEquippedTank) {
    GameObject *assets = GameObject::Create("AssetManager");
    AssetManager *registry = assets->AddComponent<AssetManager>();
    // The position in this list is the item's id, and type and level together choose the health
    // and speed: entry 0 takes the smallTank_1 values and entry 1 the heavyTank_2 values.
    registry->tankBodies = {{"light", TankType::Light, TankLevel::Level1},
                            {"heavy", TankType::Heavy, TankLevel::Level2},
                            {"odd", TankType::None, TankLevel::Level1}};
    GameCloudPreference &prefs = *GameCloudPreference::instance;
    prefs.smallTank_1_Health = 150.2f;
    prefs.smallTank_1_Speed = 1.5f;
    prefs.heavyTank_2_Health = 150.9f;
    prefs.heavyTank_2_Speed = 1.2f;
    PencilAndTankEdit *tanks = Open(false);
    ASSERT_NE(tanks, nullptr);
    EXPECT_TRUE(edit->EditTankUI->activeSelf());
    EXPECT_FALSE(edit->EditPencilUI->activeSelf());

    Show(tanks, 1);
    // Health keeps one decimal in the value label, but its difference is whole: 150.9 against
    // 150.2 shows "+0", not "+1", as the fraction is cut and not rounded. Speed keeps its decimal
    // in both, 1.2 - 1.5 = -0.3.
    EXPECT_EQ(tanks->stateValueText[0]->text, "150.9");
    EXPECT_EQ(tanks->stateValueText[1]->text, "1.2");
    EXPECT_EQ(tanks->diffStateValueText[0]->text, "+0");
    EXPECT_EQ(tanks->diffStateValueText[0]->color, Green);
    EXPECT_EQ(tanks->diffStateValueText[1]->text, "-0.3");
    EXPECT_EQ(tanks->diffStateValueText[1]->color, Red);

    // Showing the equipped tank here also prepares the next step, where the value label must still
    // read its 150.2.
    Show(tanks, 0);
    EXPECT_EQ(tanks->stateValueText[1]->text, "1.5");
    EXPECT_EQ(tanks->diffStateValueText[1]->text, "+0.0");

    // A body of no known type leaves the labels and counts as 0 against the equipped tank.
    Show(tanks, 2);
    EXPECT_EQ(tanks->stateValueText[0]->text, "150.2");
    EXPECT_EQ(tanks->diffStateValueText[0]->text, "-150");
    EXPECT_EQ(tanks->diffStateValueText[1]->text, "-1.5");
}

TEST_F(Editor, TankPurchaseAndEquipGoThroughTheTankFunctions) {
    SetLevel(2);
    Give("PA", 800);
    Give("GL", 80);
    PencilAndTankEdit *tanks = Open(false);
    Show(tanks, 1);
    EXPECT_TRUE(tanks->buyButton->activeSelf());
    // Item 1 is offered for a video in the pen editor only; the tank with the same id is sold for
    // currency.
    EXPECT_FALSE(BuyPart(tanks, "container/video")->activeSelf());
    EXPECT_EQ(BuyText(tanks, "paper"), "800");
    Buy(tanks);
    // Both lists and both equipped items are checked, because pens and tanks share the editor code
    // but are stored under separate keys.
    EXPECT_EQ(UserData("availableTanks"), "1,1,0,0,0,0,0,0,0");
    EXPECT_EQ(UserData("availablePens"), "1,0,0,0,0,0,0,0,0");
    tanks->SaveButton();
    Engine::RunFrames(10);
    EXPECT_EQ(UserData("currentTank"), "1");
    EXPECT_EQ(UserData("currentPen"), "0");
}

TEST_F(Editor, AnArrowPressLocksBothArrowsForAMoment) {
    PencilAndTankEdit *pens = Open(true);
    CarouselArrowsController *arrows =
        edit->EditPencilUI->transform()->Find("carousel")->gameObject()->GetComponent<CarouselArrowsController>();
    ASSERT_NE(arrows, nullptr);
    CircularScroll *scroll = pens->listBank->GetComponent<CircularScroll>();
    float start = scroll->offset();
    // The first press takes the lock, so the next two are ignored: the carousel moves by one
    // spacing instead of two, and only the pressed arrow plays its animation.
    arrows->NextButton(1);
    arrows->PreviousButton(0);
    arrows->NextButton(1);
    EXPECT_TRUE(arrows->arrowAnimators[1]->GetCurrentAnimatorStateInfo(0).IsName("animBtn"));
    EXPECT_FALSE(arrows->arrowAnimators[0]->GetCurrentAnimatorStateInfo(0).IsName("animBtn"));
    Engine::RunFrames(20);
    // Going forward lowers the offset by one spacing, and going back adds it again, which is why
    // the last check expects the starting value.
    EXPECT_FLOAT_EQ(scroll->offset(), start - scroll->spacing);
    EXPECT_EQ(pens->currentDisplayItem, 1);

    // The slide is over before the lock is. This wait lets the lock run out, so the press that
    // follows is accepted.
    Engine::RunFor(0.8f);
    EXPECT_FALSE(arrows->arrowLock);
    arrows->PreviousButton(0);
    Engine::RunFrames(20);
    EXPECT_FLOAT_EQ(scroll->offset(), start);
    EXPECT_EQ(pens->currentDisplayItem, 0);
}

TEST_F(Editor, MidSlideWithNoBoxInTheMiddleTheDisplayedItemStays) {
    PencilAndTankEdit *pens = Open(true);
    CircularScroll *scroll = pens->listBank->GetComponent<CircularScroll>();
    Show(pens, 3);
    scroll->Step(1);
    // Half of the slide's frames put the carousel between two items.
    Engine::RunFrames(scroll->slidingFrames / 2);
    // Confirms the situation the test needs: no box lies within 150 units of the centre. Otherwise
    // the unchanged item below would prove nothing.
    for (const Ref<CarouselBox> &box : pens->listBoxes)
        EXPECT_FALSE(box->transform()->position().x > -150.0f && box->transform()->position().x < 150.0f);
    EXPECT_EQ(pens->currentDisplayItem, 3);
    // A full slide's worth of frames is more than the remaining half, so item 4 has certainly
    // reached the middle.
    Engine::RunFrames(scroll->slidingFrames);
    EXPECT_EQ(pens->currentDisplayItem, 4);
}
} // namespace
