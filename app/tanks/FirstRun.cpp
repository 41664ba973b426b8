#include "FirstRun.h"

#include "engine/Engine.h"
#include "engine/Transform.h"
#include "game/battle/combat/PencilManager.h"
#include "game/battle/flow/GameManager.h"
#include "ui/RectTransform.h"
#include "ui/UIRaycaster.h"

namespace {
// Game seconds between two touches; long enough for a panel's button to have opened the next one.
constexpr float TouchInterval = 0.5f;

// A shown element at a path under the scene's canvas.
GameObject *Shown(const std::string &path) {
    GameObject *canvas = GameObject::Find("Canvas");
    Transform *found = canvas ? canvas->transform()->Find(path) : nullptr;
    return found && found->gameObject()->activeInHierarchy() ? found->gameObject() : nullptr;
}

// A finger's tap at the centre of the element, down and up on the next two frames.
void Tap(GameObject *element) {
    RectTransform *rect = RectTransform::Of(element);
    if (!rect)
        return;
    Vector2 centre = rect->ScreenRect().center();
    Input::PointerDown(centre);
    Input::PointerUp(centre);
}
} // namespace

FirstRun *FirstRun::Create(const std::string &consent, bool playTutorial) {
    GameObject *go = GameObject::Create("FirstRun");
    DontDestroyOnLoad(go);
    FirstRun *firstRun = go->AddComponent<FirstRun>();
    firstRun->consent = consent;
    firstRun->playTutorial = playTutorial;
    return firstRun;
}

void FirstRun::Update() {
    std::string now = SceneManager::ActiveSceneName();
    if (now != scene) {
        scene = now;
        hinted = announced = false;
        lastTouch = -1.0f;
    }
    if (scene == "GDPR") {
        if (!consent.empty())
            AnswerConsent();
        else
            Hint("The consent screen waits for a player's answer; a headless run gives it with --consent yes or "
                 "--consent no (--autoplay answers yes)");
    } else if (scene == "tutorial") {
        if (playTutorial)
            PlayTutorial();
        else
            Hint("The first-run tutorial waits for a player's taps and flicks; --autoplay plays it through");
    }
}

void FirstRun::Hint(const std::string &line) {
    if (hinted || !Application::isHeadless)
        return;
    hinted = true;
    Log::Warning(line);
}

void FirstRun::AnswerConsent() {
    if (lastTouch >= 0 && Time::time - lastTouch < TouchInterval)
        return;
    // The answer first, then the answer panel's button that leads on to the boot.
    GameObject *target = Shown(consent + " panel/close");
    if (!target)
        target = Shown("main panel/" + consent);
    if (!target)
        return;
    if (!announced) {
        announced = true;
        Log::Info("Consent screen: answering " + consent + " (--consent)");
    }
    Tap(target);
    lastTouch = Time::time;
}

void FirstRun::PlayTutorial() {
    if (swipeEnd) {
        Input::PointerMove(*swipeEnd);
        Input::PointerUp(*swipeEnd);
        swipeEnd.reset();
        return;
    }
    if (lastTouch >= 0 && Time::time - lastTouch < TouchInterval)
        return;
    if (!announced) {
        announced = true;
        Log::Info("Autoplay: playing the first-run tutorial through");
    }
    // Whichever of the tutorial's buttons is shown, in the order in which they come.
    for (const char *path : {"TutorialMain/Next", "TutorialEnemy/Next", "TutorialAnimation/BoxHelp1/OK",
                             "TutorialBro/Next", "TutorialFinish/Next", "TutorialFinish/Menu"})
        if (GameObject *button = Shown(path)) {
            Tap(button);
            lastTouch = Time::time;
            return;
        }
    // The two stages that wait for the player's flick: a swipe up the screen where no element takes it.
    GameManager *gm = GameManager::instance;
    PencilManager *pen = PencilManager::instance;
    if (!gm || !pen || !pen->pencilObj || pen->madeSwipe || gm->turn != 0 ||
        (gm->tutorialStage != 1 && gm->tutorialStage != 4))
        return;
    Vector2 from(Screen::width * 0.5f, Screen::height * 0.45f), to(Screen::width * 0.5f, Screen::height * 0.7f);
    if (UIRaycaster::Raycast(from).gameObject)
        return;
    // The finger moves on a later frame than it comes down, or the swipe would start where it ends.
    Input::PointerDown(from);
    swipeEnd = to;
    lastTouch = Time::time;
}
