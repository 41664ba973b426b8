#include "game/scenes/SceneWidgets.h"

#include "engine/Engine.h"
#include "game/foundation/LocalizedText.h"
#include "game/menus/GeneralMenu.h"
#include "ui/SpriteRegistry.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

RectTransform *SceneWidgets::Box(const std::string &name, Transform *parent, Vector2 anchor, Vector2 size,
                                 bool active) {
    RectTransform *rt = RectTransform::Create(name, parent);
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->gameObject()->SetActive(active);
    return rt;
}

RectTransform *SceneWidgets::Fill(const std::string &name, Transform *parent, bool active) {
    RectTransform *rt = RectTransform::Create(name, parent);
    rt->Stretch();
    rt->gameObject()->SetActive(active);
    return rt;
}

Image *SceneWidgets::AddImage(RectTransform *rt, const std::string &sprite, Color color) {
    Image *image = rt->gameObject()->AddComponent<Image>();
    if (!sprite.empty())
        image->SetSprite(sprite);
    image->color = color;
    return image;
}

Text *SceneWidgets::AddText(RectTransform *rt, int size, const std::string &key, TextAnchor alignment, Color color) {
    Text *text = rt->gameObject()->AddComponent<Text>();
    text->fontSize = size;
    text->alignment = alignment;
    text->color = color;
    text->raycastTarget = false;
    if (!key.empty())
        rt->gameObject()->AddComponent<LocalizedText>()->key = key;
    return text;
}

Button *SceneWidgets::MakeButton(const std::string &name, Transform *parent, Vector2 anchor, Vector2 size,
                                 const std::string &sprite, const std::string &key, const std::string &caption,
                                 std::function<void()> action) {
    RectTransform *rt = Box(name, parent, anchor, size);
    Image *background = AddImage(rt, sprite);
    Button *button = rt->gameObject()->AddComponent<Button>();
    button->targetGraphic = background;
    button->onClick.AddPersistentListener(std::move(action));
    Text *label = AddText(Fill("Text", rt->transform()), 44, key, TextAnchor::MiddleCenter, Color::white());
    if (key.empty())
        label->text = caption;
    return button;
}

void SceneWidgets::VideoOffer(GeneralMenu *switcher, Button *offer) {
    if (!switcher || !offer) {
        Log::Error("A video offer without the menu switcher stays as it is");
        return;
    }
    if (!SpriteRegistry::Has("video spinner"))
        SpriteRegistry::Register({"video spinner", SpriteShape::Circle, {0, 0, 0, 0.55f}, 64, 64, 0, "..."});
    RectTransform *spinner = Box("spinner", offer->transform(), {0.5f, 0.5f}, {72, 72}, false);
    AddImage(spinner, "video spinner")->raycastTarget = false;
    offer->interactable = false;
    switcher->adsBTN.emplace_back(offer->gameObject());
    switcher->spinerAdsBtn.emplace_back(spinner->gameObject());
}
