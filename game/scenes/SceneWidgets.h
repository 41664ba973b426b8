#pragma once
#include <functional>
#include <string>

#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"
#include "ui/Text.h"

class Button;
class GeneralMenu;
class Image;
class RectTransform;
class Transform;

// Small layout pieces the battle and menu scene builders share.
class SceneWidgets {
public:
    static inline const Color Ink{0.16f, 0.18f, 0.25f, 1.0f};

    // An element anchored at a point of its parent (fractions), size in canvas units.
    static RectTransform *Box(const std::string &name, Transform *parent, Vector2 anchor, Vector2 size,
                              bool active = true);
    // An element filling its parent.
    static RectTransform *Fill(const std::string &name, Transform *parent, bool active = true);
    static Image *AddImage(RectTransform *rt, const std::string &sprite, Color color = Color::white());
    // A text that does not catch touches and shrinks, down to half its size, to stay inside its box; key, when
    // set, localises it.
    static Text *AddText(RectTransform *rt, int size, const std::string &key = "",
                         TextAnchor alignment = TextAnchor::MiddleCenter, Color color = Ink);
    // A button with a label (a localisation key, or a fixed caption when key is empty).
    static Button *MakeButton(const std::string &name, Transform *parent, Vector2 anchor, Vector2 size,
                              const std::string &sprite, const std::string &key, const std::string &caption,
                              std::function<void()> action);

    // The pictures of the nine currencies, by currency slot order (drawings B1 to B6, glue, gold, paper):
    // "price paper", "price glue", "price gold" and "drawing B1" to "drawing B6", and "price drawing" for all
    // drawings together. Registered on the first call.
    static void RegisterCurrencyPictures();
    static std::string DrawingPicture(int kind);

    // The way back from a screen: the same look on every screen.
    static Button *BackButton(const std::string &name, Transform *parent, Vector2 anchor, std::function<void()> action);

    // Fills a page of the speed-up popup: its title, the gold price of what is left (the returned text) beside
    // the gold picture, and the two ways to finish it, for gold or by a video (an offer registered with the
    // switcher).
    static Text *SpeedUpPage(Transform *page, const std::string &titleKey, GeneralMenu *switcher,
                             std::function<void()> gold, std::function<void()> video);

    // Registers a rewarded-video offer with the switcher, which keeps it disabled, under a spinner, while no
    // video is loaded.
    static void VideoOffer(GeneralMenu *switcher, Button *offer);

    // Binds a press to a method of a scene component, through a handle, so a press after the component has
    // gone does nothing.
    template <class T, class M, class... A> static std::function<void()> Bind(T *target, M method, A... args) {
        return [ref = Ref<T>(target), method, args...] {
            if (T *t = ref.get())
                (t->*method)(args...);
        };
    }
};

// Lays the shown ones of its items out in rows, in list order, each row centred and the rows centred on
// `centre` (an anchored position in the items' parent, whose middle the items are anchored to): a list whose
// entries come and go keeps no gaps.
class ShownInRows : public Component {
public:
    std::vector<Ref<RectTransform>> items;
    int columns = 3;
    Vector2 cell{300, 200};
    Vector2 centre{0, 0};

    void OnEnable() override { Place(); }
    void LateUpdate() override { Place(); }
    void Place();
};
