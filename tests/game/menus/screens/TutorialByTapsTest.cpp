#include <gtest/gtest.h>

#include <set>

#include "MenuScenario.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/social/MainProfilMenu.h"
#include "game/menus/social/avaterItem.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/UIRaycaster.h"

namespace {
const std::string Over = "Windows over/";
const std::string Tree = "EditUI/EditGunsUI/upgrade/tree/";

struct TutorialByTaps : MenuScenario {
    void Tap(const std::string &path, int frames = 30) { ASSERT_TRUE(tap::On(path, frames)) << path; }
    // The names of the windows over the menu that the player sees now (the wait overlay aside).
    std::set<std::string> SeenWindows() {
        std::set<std::string> seen;
        Transform *over = tap::Find("Windows over")->transform();
        for (int i = 0; i < over->childCount(); ++i) {
            GameObject *window = over->GetChild(i)->gameObject();
            if (window->name != "blank" && window->activeInHierarchy() && CanvasGroup::AlphaAt(window) > 0.0f)
                seen.insert(window->name);
        }
        return seen;
    }
    static Vector2 Middle(const GameObject *go) { return RectTransform::Of(go)->ScreenRect().center(); }
    static bool Within(const GameObject *go, const GameObject *root) {
        for (Transform *t = go ? go->transform() : nullptr; t; t = t->parent())
            if (t->gameObject() == root)
                return true;
        return false;
    }
    // The tutorial's popup, when it is seen, hides no button that a touch reaches.
    void ExpectThePopupHidesNoButton() {
        GameObject *popup = tap::Find(Over + "tutorial popup");
        if (!popup->activeInHierarchy() || CanvasGroup::AlphaAt(popup) <= 0.0f)
            return;
        Engine::RunFrames(1);
        Rect covered = RectTransform::Of(popup)->ScreenRect();
        for (Button *button : FindObjectsOfType<Button>()) {
            GameObject *go = button->gameObject();
            if (go->name == "next")
                continue; // the tour's next button rides on the popup
            Rect rect = RectTransform::Of(go)->ScreenRect();
            if (!Within(UIRaycaster::Raycast(rect.center()).gameObject, go))
                continue;
            Rect overlap = covered.Intersect(rect);
            EXPECT_LE(overlap.width * overlap.height, 0.0f) << "the popup hides " << go->name;
        }
    }
    static void ExpectOn(const GameObject *frame, const GameObject *target) {
        Vector2 a = Middle(frame), b = Middle(target);
        EXPECT_NEAR(a.x, b.x, 1.0f) << frame->name << " on " << target->name;
        EXPECT_NEAR(a.y, b.y, 1.0f) << frame->name << " on " << target->name;
    }
};

// A new player after a first battle that reached level 2, with news of a new version: the news, the battle
// reward, the level-up and the tutorial's welcome come one after the other, each alone on screen, and each
// taken by touch; what waits cannot be pressed meanwhile.
TEST_F(TutorialByTaps, TheFirstRunMenuShowsOneWindowAtATimeInTheChainsOrder) {
    game.service->Inspect([](BackendStore &store) { store.AddNews({"1.0", R"({"EN":"What is new"})", 1}); });
    PlayBattle("win", 400, 2);
    StaticVariables::playerVersion = 0.5f;
    Reopen();
    Settle();
    const std::string prompt = Over + "start battle prompt/start battle";
    struct Step {
        std::set<std::string> seen;
        std::string take;
    } steps[] = {{{"newsPanel"}, Over + "newsPanel/apply BTN"},
                 {{"reward battle"}, Over + "reward battle/take BTN"},
                 {{"reward level"}, Over + "reward level/take BTN"},
                 {{"tutorial popup", "start battle prompt"}, prompt}};
    for (const Step &step : steps) {
        SCOPED_TRACE(*step.seen.begin());
        EXPECT_EQ(SeenWindows(), step.seen);
        if (step.take == Over + "reward battle/take BTN") {
            // The amounts shown (paper, glue, one drawing) lie in one centred row.
            std::vector<Vector2> shown;
            for (const char *row : {"paper", "gold", "glue", "b1", "b2", "b3", "b4", "b5", "b6"})
                if (Shown(Over + "reward battle/" + row))
                    shown.push_back(Middle(tap::Find(Over + "reward battle/" + row)));
            ASSERT_EQ(shown.size(), 3u);
            Vector2 window = Middle(tap::Find(Over + "reward battle"));
            EXPECT_NEAR(shown[1].x, window.x, 1.0f);
            EXPECT_NEAR(shown[0].x + shown[2].x, 2 * window.x, 1.0f);
            EXPECT_NEAR(shown[0].y, shown[2].y, 0.5f);
            EXPECT_LT(shown[0].x, shown[1].x);
        }
        if (step.take == prompt)
            ExpectThePopupHidesNoButton();
        if (step.take != prompt) {
            // The welcome's button waits under the window in front: a touch there reaches the window instead.
            Tap(prompt, 5);
            EXPECT_FALSE(SaveManager::globals.START_GAME_BATTLE);
            EXPECT_EQ(SeenWindows(), step.seen);
        }
        Tap(step.take, 40);
    }
    EXPECT_TRUE(SaveManager::globals.START_GAME_BATTLE);
    EXPECT_EQ(SeenWindows(), std::set<std::string>{}) << "a free menu";
    EXPECT_EQ(StaticVariables::Level, 2);
    ExpectCountersShowTheServer();
    Tap("GeneralUI/menu buttons/guns BTN", 40);
    EXPECT_TRUE(Shown("EditUI/EditGunsUI/inventory"));
}

// A new player who has not answered the first-battle prompt goes to the shop, the market and the garage: the
// prompt and its welcome speak of the main screen's play button and wait there, so on the other screens they
// cover neither a button (the gold packs' and the research row's lie where the prompt does) nor a dialog.
TEST_F(TutorialByTaps, TheFirstBattlePromptWaitsOnTheMainScreen) {
    ASSERT_FALSE(SaveManager::globals.START_GAME_BATTLE);
    const std::string prompt = Over + "start battle prompt", popup = Over + "tutorial popup";
    auto reached = [](const std::string &path) {
        GameObject *go = tap::Find(path);
        Engine::RunFrames(1);
        return go && go->activeInHierarchy() && Within(UIRaycaster::Raycast(Middle(go)).gameObject, go);
    };
    ASSERT_TRUE(Visible(prompt));
    ASSERT_TRUE(Visible(popup));
    // The welcome has no tour step's button beside it: its text is centred on the popup.
    EXPECT_NEAR(Middle(tap::Find(popup + "/Text")).x, Middle(tap::Find(popup)).x, 1.0f);
    struct Screen {
        std::string open, reachable, back;
    } screens[] = {
        {"GeneralUI/menu buttons/shop BTN", "ShopUI/shop body/gold row/viewport/content/gold 0/buy BTN",
         "ShopUI/shop body/back BTN"},
        {"GeneralUI/menu buttons/market BTN", "MarketUI/MarketGrid/offer 1", "MarketUI/bg/back BTN"},
        {"GeneralUI/menu buttons/guns BTN", "EditUI/base guns/base gun 0/icon", "EditUI/backFooterBtn"},
    };
    for (const Screen &screen : screens) {
        SCOPED_TRACE(screen.open);
        Tap(screen.open, 40);
        ASSERT_FALSE(Shown("GeneralUI"));
        EXPECT_FALSE(Visible(prompt));
        EXPECT_FALSE(Visible(popup));
        EXPECT_TRUE(reached(screen.reachable));
        Tap(screen.back, 10);
        ASSERT_TRUE(Shown("GeneralUI"));
        EXPECT_TRUE(Visible(prompt)) << "back on the main screen";
        EXPECT_TRUE(Visible(popup));
    }
    // The market's dialog is the only thing in front of the player.
    Tap("GeneralUI/menu buttons/market BTN", 10);
    Tap("MarketUI/MarketGrid/offer 0", 5);
    ASSERT_TRUE(Shown("MarketUI/VerificationUI_market"));
    EXPECT_FALSE(Visible(prompt));
    EXPECT_TRUE(reached("MarketUI/VerificationUI_market/close BTN"));
    Tap("MarketUI/VerificationUI_market/close BTN", 5);
    Tap("MarketUI/bg/back BTN", 10);
    Tap(prompt + "/start battle", 10);
    EXPECT_TRUE(SaveManager::globals.START_GAME_BATTLE);
    EXPECT_FALSE(Shown(prompt));
}

// The rate prompt meets a level-3 player on the main screen and waits there: on the shop it covers none of the
// paper and glue offers' buttons, and back on the main screen it is answered by touch.
TEST_F(TutorialByTaps, TheRatePromptWaitsOnTheMainScreen) {
    SaveManager::globals.START_GAME_BATTLE = true;
    StaticVariables::Level = 3;
    SaveManager::globals.ctnRATE_AS = 5;
    Reopen();
    Settle();
    const std::string rate = Over + "window rate us";
    ASSERT_TRUE(Visible(rate));
    Tap("GeneralUI/menu buttons/shop BTN", 40);
    ASSERT_TRUE(Shown("ShopUI"));
    EXPECT_FALSE(Visible(rate));
    GameObject *offer = tap::Find("ShopUI/shop body/paper glue row/viewport/content/Paper1/buy BTN");
    Engine::RunFrames(1);
    EXPECT_TRUE(Within(UIRaycaster::Raycast(Middle(offer)).gameObject, offer)) << "a touch reaches the offer";
    Tap("ShopUI/shop body/back BTN", 10);
    EXPECT_TRUE(Visible(rate)) << "back on the main screen";
    Tap(rate + "/later", 5);
    EXPECT_FALSE(Shown(rate));
}

// Until the repair stage is done, the menu tour's frames wait on the elements they will ring.
TEST_F(TutorialByTaps, TheTourFramesLieOnWhatTheyPointAt) {
    ASSERT_FALSE(SaveManager::globals.TUTORIAL_STEP_0);
    ASSERT_FALSE(hub->m_bgRectTransform.empty());
    ASSERT_EQ(hub->m_bgRectTransform.size(), hub->m_targetRectTansform.size() + 1) << "and the branch frame";
    for (size_t i = 0; i < hub->m_targetRectTansform.size(); ++i)
        ExpectOn(hub->m_bgRectTransform[i]->gameObject(), hub->m_targetRectTansform[i]->gameObject());
}

// The upgrade tour: its next button rides on the popup; a branch tapped takes the branch frame to it and hides
// it while the branch's popup is up, and the popup's close brings it back there.
TEST_F(TutorialByTaps, TheUpgradeToursFrameFollowsTheBranchTapped) {
    GlobalsVar &flags = SaveManager::globals;
    flags.START_GAME_BATTLE = flags.TUTORIAL_STEP_0 = flags.TUTORIAL_STEP_0_1 = flags.TUTORIAL_STEP_1 = true;
    Reopen();
    Settle();
    Tap("GeneralUI/menu buttons/guns BTN", 40);
    EXPECT_TRUE(Shown(Over + "tutorial window")) << "the upgrade step's notice";
    ExpectThePopupHidesNoButton();
    Tap("EditUI/EditGunsUI/inventory/cells/cell 0/upgrade btn", 40);
    ASSERT_TRUE(Visible(Over + "tour upgrade row"));
    EXPECT_FALSE(Visible(Over + "tutorial window")) << "the notice waits while the tour runs";
    ExpectOn(tap::Find(Over + "tour upgrade row/next"), tap::Find(Over + "tutorial popup/next place"));
    // The step's text makes room for the next button beside it.
    Rect text = RectTransform::Of(tap::Find(Over + "tutorial popup/Text"))->ScreenRect();
    Rect next = RectTransform::Of(tap::Find(Over + "tour upgrade row/next"))->ScreenRect();
    EXPECT_LE(text.xMax(), next.xMin());
    ExpectThePopupHidesNoButton();

    Tap(Over + "tour upgrade row/next", 5);
    ExpectThePopupHidesNoButton();
    GameObject *branchFrame = tap::Find(Over + "tour upgrade branch");
    ASSERT_TRUE(Visible(Over + "tour upgrade branch"));
    ASSERT_EQ(hub->m_bgRectTransform.back()->gameObject(), branchFrame);
    Tap(Tree + "towerUpgrade1 3", 5);
    ExpectOn(branchFrame, tap::Find(Tree + "towerUpgrade1 3"));
    EXPECT_FALSE(branchFrame->activeSelf()) << "hidden while the branch is looked at";
    EXPECT_FALSE(Visible(Over + "tutorial window")) << "the tour still runs";
    Tap(Tree + "towerUpgrade1 3/upgrade", 5);
    ASSERT_TRUE(Visible("EditUI/node popup"));
    Tap("EditUI/node popup/body/close BTN", 5);
    EXPECT_TRUE(branchFrame->activeSelf());
    ExpectOn(branchFrame, tap::Find(Tree + "towerUpgrade1 3"));
    Tap(Tree + "towerUpgrade1 1", 5);
    ExpectOn(branchFrame, tap::Find(Tree + "towerUpgrade1 1"));
}

// The header's avatar opens the profile and asks for the avatar list's level gates to be set again.
TEST_F(TutorialByTaps, TheHeadersAvatarOpensTheProfileForANewAvatar) {
    hub->onceFind = false;
    Tap("GeneralUI/profile header/avatar", 10);
    EXPECT_TRUE(hub->onceFind);
    EXPECT_TRUE(Shown("ProfilUI"));
    EXPECT_FALSE(Shown("GeneralUI"));
    // The avatar list gated by the level: at level 1 only the last two entries are open.
    Tap("ProfilUI/avatar", 5);
    std::string open;
    for (avaterItem *entry : FindObjectsOfType<avaterItem>())
        open += entry->lockObj->activeSelf() ? '0' : '1';
    EXPECT_EQ(open, "000000000011");
    EXPECT_FALSE(hub->onceFind);
}
} // namespace
