#pragma once
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Vector2.h"

// The two screens of a first start that wait for a player: the consent screen and the offline tutorial.
// For test runs it answers the consent screen as the --consent switch says and, under --autoplay, plays the
// tutorial through, both by touching the screen as a player would. In a headless run it says once, on
// each of them that it leaves alone, how the run could get past it.
class FirstRun : public Component {
public:
    // "yes" or "no" answers the consent screen; empty leaves it to a player.
    std::string consent;
    bool playTutorial = false;

    // A kept object carrying the component.
    static FirstRun *Create(const std::string &consent, bool playTutorial);

    void Update() override;

private:
    void AnswerConsent();
    void PlayTutorial();
    // Says once per visit of a screen how a headless run could get past it.
    void Hint(const std::string &line);

    std::string scene;
    bool hinted = false;
    bool announced = false;
    // Game time of the last touch: each waits for what the one before it started.
    float lastTouch = -1.0f;
    // Where a swipe that has come down goes on the next frame.
    std::optional<Vector2> swipeEnd;
};
