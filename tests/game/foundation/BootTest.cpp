/*
 * Starts the application from its loading scene and follows it to the consent screen, the warning
 * screen or the login chain. The stored preferences and the screen size steer the start, so tests
 * set them first, call StartApplication and then look up the components of the scene they reached.
 * Some tests tap the buttons through the event system, others call the handlers directly. Volume,
 * resolution, the saved flags and the relay's offline mode are process-wide, so TearDown puts them
 * back.
 */
#include <gtest/gtest.h>

#include "relay/Relay.h"

#include "audio/AudioListener.h"
#include "engine/EngineContext.h"
#include "render/FontCache.h"
#include "game/account/InitializationPlayer.h"
#include "game/foundation/GDPR.h"
#include "game/foundation/LoadingUI.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/StartupManager.h"
#include "game/scenes/FoundationScenes.h"
#include "game/services/AdsManager.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace {
class Boot : public testing::Test {
protected:
    void SetUp() override { Application::SetStreamingAssetsPath(TANKS_DATA_DIR); }
    void TearDown() override {
        Application::SetStreamingAssetsPath("");
        Screen::SetResolution(1080, 1920);
        AudioListener::volume = 1.0f;
        SaveManager::globals = GlobalsVar();
        // The first-run path opens the offline tutorial room; the relay client outlives the engine.
        Relay::Client().SetOfflineMode(false);
    }
    // A start of the application, as the game program makes it.
    void StartApplication() {
        // The reset drops the objects of an earlier start, so pointers taken before it must not be
        // used again. The scenes are registered before Boot, which asks for one by name.
        Engine::Reset();
        RegisterFoundationScenes();
        Engine::Boot("loading");
        Engine::RunFrames(3);
    }
    // A tap through the event system on the centre of the active object at path under the canvas.
    static void Tap(const std::string &path) {
        GameObject *canvas = GameObject::Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        Transform *target = canvas->transform()->Find(path);
        ASSERT_NE(target, nullptr) << path;
        // A hidden object still has a rectangle to aim at but would not take the press, so this
        // fails with the path instead of with a puzzling result later.
        ASSERT_TRUE(target->gameObject()->activeInHierarchy()) << path;
        Vector2 centre = RectTransform::Of(target->gameObject())->ScreenRect().center();
        Input::PointerDown(centre);
        Engine::RunFrames(1);
        Input::PointerUp(centre);
        Engine::RunFrames(2);
    }
    EngineContext ctx;
};
} // namespace

TEST_F(Boot, TheConsentButtonsWorkThroughTheEventSystem) {
    struct Case {
        const char *button, *panel;
        int answer;
    } cases[] = {{"yes", "yes panel", 1}, {"no", "no panel", 0}};
    for (auto &c : cases) {
        // Without stored preferences every round is a first start, which is what brings up the
        // consent screen.
        PlayerPrefs::DeleteAll();
        StartApplication();
        ASSERT_EQ(SceneManager::ActiveSceneName(), "GDPR");
        LogCapture log;
        Tap(std::string("main panel/") + c.button);
        // Two keys are written: result_gdpr says that the question was answered, and is 1 for yes
        // and no alike, while result_gdpr_sdk holds the answer. The default of -1 tells a stored
        // "no", which is 0, from a key that was not written.
        EXPECT_EQ(PlayerPrefs::GetInt("result_gdpr", 0), 1) << c.button;
        EXPECT_EQ(PlayerPrefs::GetInt("result_gdpr_sdk", -1), c.answer) << c.button;
        EXPECT_TRUE(log.Contains("Sound Clip ui button")) << "the press plays the click";
        // The panel is hidden, not destroyed, and a search by name passes over inactive objects.
        EXPECT_FALSE(GameObject::Find("main panel"));
        Tap(std::string(c.panel) + "/close");
        Engine::RunFrames(1);
        EXPECT_EQ(SceneManager::ActiveSceneName(), BootSceneName) << c.button;
    }
}

TEST_F(Boot, TheWarningScreenButtonsAreBound) {
    PlayerPrefs::SetInt("result_gdpr", 1);
    // 768 / 1024 is 0.75, too wide for the aspect gate, so the warning screen comes up.
    Screen::SetResolution(768, 1024);
    StartApplication();
    std::vector<std::string> opened;
    // Collects the addresses in place of opening them, so the order and the targets of the two
    // presses can be compared.
    Application::SetUrlOpener([&](const std::string &url) { opened.push_back(url); });
    StartupManager *startup = FindObjectOfType<StartupManager>();
    ASSERT_TRUE(startup->windowWarningScreen->activeSelf());
    Tap("warning screen/support");
    Tap("warning screen/store");
    EXPECT_EQ(opened, (std::vector<std::string>{startup->supportUrl, startup->storeUrl}));
    // Checked before the exit button is tapped, so the quit request below can have come from that
    // button alone.
    EXPECT_FALSE(Application::QuitRequested());
    Tap("warning screen/exit");
    EXPECT_TRUE(Application::QuitRequested());
    // The opener holds a reference to the local vector, so it is removed before the vector goes
    // out of scope.
    Application::SetUrlOpener(nullptr);
}

TEST_F(Boot, TheLoadingScreenShowsStatusLinesAndFinishes) {
    PlayerPrefs::SetInt("result_gdpr", 1);
    StartApplication();
    LoadingUI *ui = FindObjectOfType<LoadingUI>();
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->InitWindow->activeSelf());
    ui->StateIntiUI("step one");
    ui->StateIntiUI("step two");
    EXPECT_TRUE(ui->InitWindow->activeSelf());
    EXPECT_EQ(ui->stateInit_text->text, "step two");
    // The bar moves by one for each status line, so two lines put it at 2.
    EXPECT_EQ(ui->loadBar->value(), 2.0f);
    ui->ApplyLoadDataBase();
    // The animator takes up the finishing state while a frame runs, not inside the call.
    Engine::RunFrames(1);
    EXPECT_TRUE(ui->m_anim_finish_load->GetCurrentAnimatorStateInfo(0).IsName("ok loading"));
}

// A button with a caption is drawn on a plain picture: a picture's own mark (the close button's X) would lie
// over the caption.
TEST_F(Boot, TheConsentScreensCaptionsLieOnPlainButtons) {
    PlayerPrefs::DeleteAll();
    StartApplication();
    ASSERT_EQ(SceneManager::ActiveSceneName(), "GDPR");
    int captioned = 0;
    // The argument includes inactive objects: the panels with the answers' continue buttons are
    // still hidden at this point.
    for (Button *button : FindObjectsOfType<Button>(true)) {
        Transform *caption = button->transform()->Find("Text");
        Text *text = caption ? caption->gameObject()->GetComponent<Text>() : nullptr;
        Image *picture = button->gameObject()->GetComponent<Image>();
        if (!text || text->text.empty() || !picture || !picture->sprite)
            continue;
        ++captioned;
        EXPECT_EQ(picture->sprite->label, "") << text->text;
    }
    // Without a lower bound the test would pass when the filter above had skipped every button.
    EXPECT_GE(captioned, 4) << "privacy policy, yes, no and the answers' continue";
}

TEST_F(Boot, ConsentIsAskedUntilAnsweredAndReachesTheAds) {
    // The last case has no answer: the player closes the screen without choosing. The game still
    // goes on, with ads that are not personalised, and the question comes back at the next start.
    struct Case {
        void (GDPR::*answer)();
        bool personalised;
    } cases[] = {{&GDPR::onYesClick, true}, {&GDPR::onNoClick, false}, {nullptr, false}};
    for (auto &c : cases) {
        PlayerPrefs::DeleteAll();
        StartApplication();
        ASSERT_EQ(SceneManager::ActiveSceneName(), "GDPR");
        GDPR *gdpr = FindObjectOfType<GDPR>();
        // The text has to begin with the lead-in; what follows it is left open.
        EXPECT_EQ(gdpr->mainText->text.rfind(GDPR::LeadIn, 0), 0u);
        if (c.answer) {
            (gdpr->*c.answer)();
            EXPECT_FALSE(gdpr->mainPanel->activeSelf());
            EXPECT_TRUE((c.personalised ? gdpr->yesPanel : gdpr->noPanel)->activeSelf());
        }
        gdpr->onCloseClick();
        Engine::RunFrames(2);
        EXPECT_EQ(SceneManager::ActiveSceneName(), BootSceneName);
        ASSERT_NE(AdsManager::instance, nullptr);
        EXPECT_EQ(AdsManager::instance->personalisedAds, c.personalised);

        // The next start skips the consent screen only once it was answered.
        PlayerPrefs::Save();
        StartApplication();
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.answer ? BootSceneName : "GDPR");
    }
}

TEST_F(Boot, TheAspectGate) {
    // The gate compares width with height. 650 / 1000 is 0.65 and is refused, 649 / 1000 is 0.649
    // and passes, so the limit itself already counts as too wide. 1080 / 1920 is about 0.56 and
    // passes, 768 / 1024 is 0.75 and is refused.
    struct Case {
        int width, height;
        bool refused;
    } cases[] = {{650, 1000, true}, {649, 1000, false}, {1080, 1920, false}, {768, 1024, true}};
    PlayerPrefs::SetInt("result_gdpr", 1);
    for (auto &c : cases) {
        Screen::SetResolution(c.width, c.height);
        LogCapture log;
        StartApplication();
        ASSERT_EQ(SceneManager::ActiveSceneName(), BootSceneName);
        StartupManager *startup = FindObjectOfType<StartupManager>();
        EXPECT_EQ(startup->windowWarningScreen->activeSelf(), c.refused) << c.width;
        EXPECT_EQ(startup->particle->activeSelf(), !c.refused) << c.width;
        // The login chain takes over: on a first run it opens the offline tutorial room.
        EXPECT_EQ(Relay::Client().OfflineMode(), !c.refused) << c.width;
        // The relay client survives the next start. Left on after the 1080x1920 round, offline
        // mode would still be on in the refused 768x1024 round, which expects it off.
        Relay::Client().SetOfflineMode(false);
        if (c.refused) {
            EXPECT_NE(startup->title->text.find("not tall enough"), std::string::npos);
        }
    }
}

TEST_F(Boot, TheSoundFlagSetsTheMasterVolume) {
    PlayerPrefs::SetInt("result_gdpr", 1);
    // Silence comes first, so the second start has to raise the volume again and cannot pass on
    // the value it found.
    for (bool sound : {false, true}) {
        GlobalsVar flags;
        flags.SOUND = sound;
        PlayerPrefs::SetString("DATA_TUTORIAL", flags.ToJson());
        StartApplication();
        EXPECT_EQ(AudioListener::volume, sound ? 1.0f : 0.0f);
    }
}

TEST_F(Boot, ASecondPassHandsOverInItsFirstFrame) {
    PlayerPrefs::SetInt("result_gdpr", 1);
    StartApplication();
    // The scene is loaded again without an engine reset, so the localisation of the first pass is
    // still alive and already ready.
    SceneManager::LoadScene("loading");
    Engine::RunFrames(1);
    LogCapture log;
    Engine::RunFrames(1); // the boot scene loads at the end of this frame
    EXPECT_EQ(SceneManager::ActiveSceneName(), BootSceneName);
    Engine::RunFrames(1);                       // its Start runs the routine, which finds the localisation ready
    EXPECT_TRUE(Relay::Client().OfflineMode()); // the first-run login chain opened the tutorial room
    Relay::Client().SetOfflineMode(false);
    // The second pass must go on with the surviving manager and not leave a duplicate beside it.
    EXPECT_EQ(FindObjectsOfType<LocalizationManager>().size(), 1u);
}

// The loading screen's status box holds the failure lines of the login chain, in each shipped language, as
// the window lays them out with its fonts: the time-out line and, 6 s later, the reconnect line.
TEST_F(Boot, TheStatusBoxHoldsTheLoginChainsFailureLines) {
    PlayerPrefs::SetInt("result_gdpr", 1);
    StartApplication();
    LoadingUI *ui = FindObjectOfType<LoadingUI>();
    InitializationPlayer *login = FindObjectOfType<InitializationPlayer>();
    ASSERT_TRUE(ui && login && LocalizationManager::instance);
    ASSERT_TRUE(Engine::RunUntil([] { return LocalizationManager::instance->isReady; }, 5.0f));
    Text *status = ui->stateInit_text.get();
    // The box is measured in the element's own units, and the layout below uses a scale of 1, so
    // the two can be compared directly.
    const Rect box = RectTransform::Of(status->gameObject())->rect();
    FontCache fonts;
    const TextMeasure measure = fonts.Measure(status->font);
    // A failed ASSERT in here leaves just the lambda, so the remaining lines and languages are
    // still measured.
    auto expectFits = [&](const char *language) {
        ASSERT_EQ(status->text.find("network_"), std::string::npos) << language << ": " << status->text;
        TextBlock block = TextLayout::Label(*status, 1.0f, box.width, box.height, measure);
        EXPECT_LE(block.height, box.height) << language << ": " << status->text;
        EXPECT_LE(block.width, box.width) << language << ": " << status->text;
    };
    for (const char *language : {"EN", "RU"}) {
        LocalizationManager::instance->LoadData(language);
        ASSERT_TRUE(Engine::RunUntil([] { return LocalizationManager::instance->isReady; }, 5.0f)) << language;
        // An expired timer makes the time-out line appear in the next frame, without waiting for
        // the real limit.
        login->timeOutTimer = 0.0f;
        Engine::RunFrames(1);
        expectFits(language);
        // A little more than the 6 s after which the reconnect line replaces the time-out line.
        Engine::RunFor(6.1f);
        expectFits(language);
        // A reconnect still pending from this language could change the status text while the next
        // one is being measured.
        login->CancelInvoke("Reconnect");
    }
}
