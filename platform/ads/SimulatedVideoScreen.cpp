/*
 * Builds a dark full-screen overlay with a title and a seconds label, then counts that label down.
 * Open returns the root object and Update only lowers the number: nothing here removes the screen
 * when the count reaches zero, so whoever holds the root has to.
 */
#include "ads/SimulatedVideoScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {
// Both anchors lie on one point, so the size delta is the label's full size. With raycastTarget
// off, touches pass to the image behind.
Text *Label(const char *name, Transform *parent, float y, int size, const std::string &caption) {
    RectTransform *rt = RectTransform::Create(name, parent);
    rt->SetAnchors({0.5f, y}, {0.5f, y});
    rt->SetSizeDelta({1000, 200});
    Text *text = rt->gameObject()->AddComponent<Text>();
    text->text = caption;
    text->fontSize = size;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    return text;
}
} // namespace

GameObject *SimulatedVideoScreen::Open(float seconds) {
    RectTransform *root = RectTransform::Create("Rewarded video");
    Canvas *canvas = root->gameObject()->AddComponent<Canvas>();
    canvas->sortingOrder = 1000;
    DontDestroyOnLoad(root->gameObject());
    RectTransform *back = RectTransform::Create("screen", root->transform());
    back->Stretch();
    back->gameObject()->AddComponent<Image>()->color = {0.05f, 0.05f, 0.08f, 1};
    Label("title", root->transform(), 0.55f, 72, "Advertisement");
    SimulatedVideoScreen *screen = root->gameObject()->AddComponent<SimulatedVideoScreen>();
    screen->secondsLeft = seconds;
    screen->countdown =
        Label("seconds", root->transform(), 0.45f, 56, std::to_string(static_cast<int>(std::ceil(seconds))));
    return root->gameObject();
}

void SimulatedVideoScreen::Update() {
    // Unscaled time keeps the countdown running while the game's time scale is zero.
    secondsLeft = std::max(0.0f, secondsLeft - Time::unscaledDeltaTime);
    // Rounding up shows 2.1 seconds as "3", so "0" appears only once the time has run out.
    if (countdown)
        countdown->text = std::to_string(static_cast<int>(std::ceil(secondsLeft)));
}
