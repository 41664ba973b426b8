/*
 * Creates the small interface pieces the scene builders are made of, from plain boxes, images and
 * texts up to buttons, a speed-up page and video offers. The larger pieces are put together from
 * the smaller ones, and pictures are registered by name before they are used. A video offer also
 * enters its button and spinner in the menu switcher's lists. ShownInRows works at run time
 * instead, placing its shown items again on enabling and in each late update.
 */
#include "game/scenes/SceneWidgets.h"

#include <algorithm>

#include "engine/Engine.h"
#include "game/foundation/LocalizedText.h"
#include "game/menus/GeneralMenu.h"
#include "ui/SpriteRegistry.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

// Both anchors are the same point, so the size delta is the element's whole size and does not
// follow the parent's. With active false the object is off before the caller adds components to
// it.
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
    // An empty name leaves the image without a sprite, so the colour alone makes a plain backdrop.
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
    // Whatever it comes to say (a 16-character device id, a long translation) stays inside its box.
    text->resizeTextForBestFit = true;
    text->resizeTextMaxSize = size;
    // Half the size, but at least 10: 44 may shrink to 22, while 18 stops at 10 instead of 9.
    text->resizeTextMinSize = std::max(10, size / 2);
    // Without a key no LocalizedText is added, so a text the caller sets is not tied to a
    // translation.
    if (!key.empty())
        rt->gameObject()->AddComponent<LocalizedText>()->key = key;
    return text;
}

// The caption is used only when key is empty. The label catches no touch, so presses reach the
// background image, which is also the button's target graphic.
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

void SceneWidgets::RegisterCurrencyPictures() {
    // "drawing B6" is registered last below, so once it is there the whole set is, and repeated
    // calls cost one lookup.
    if (SpriteRegistry::Has("drawing B6"))
        return;
    SpriteRegistry::Register({"price paper", SpriteShape::Rectangle, {0.80f, 0.78f, 0.70f, 1}, 64, 64, 8, "P"});
    SpriteRegistry::Register({"price glue", SpriteShape::Circle, {0.55f, 0.80f, 0.95f, 1}, 64, 64, 0, "G"});
    SpriteRegistry::Register({"price gold", SpriteShape::Circle, {0.95f, 0.75f, 0.20f, 1}, 64, 64, 0, "$"});
    SpriteRegistry::Register({"price drawing", SpriteShape::Rectangle, {0.45f, 0.65f, 0.95f, 1}, 64, 64, 8, "D"});
    const Color kinds[] = {{0.85f, 0.85f, 0.80f, 1}, {0.65f, 0.55f, 0.35f, 1}, {0.90f, 0.30f, 0.35f, 1},
                           {0.35f, 0.60f, 0.95f, 1}, {0.45f, 0.65f, 0.30f, 1}, {0.95f, 0.55f, 0.20f, 1}};
    for (int k = 0; k < 6; ++k) {
        std::string code(1, 'B');
        code += std::to_string(k + 1);
        SpriteRegistry::Register({DrawingPicture(k), SpriteShape::Rectangle, kinds[k], 96, 96, 8, code});
    }
}

// Turns a kind counted from 0 into a name counted from 1: kind 0 gives "drawing B1", kind 5
// "drawing B6".
std::string SceneWidgets::DrawingPicture(int kind) {
    // Appended, not concatenated with a literal: GCC 12 warns falsely on the latter in Release.
    std::string name = "drawing B";
    name += std::to_string(kind + 1);
    return name;
}

// Five shown items in 3 columns with cells of 300 by 200 make two rows around centre: three at x
// -300, 0 and 300 with y 100, then two at x -150 and 150 with y -100.
void ShownInRows::Place() {
    std::vector<RectTransform *> shown;
    for (const Ref<RectTransform> &item : items)
        if (item && item->gameObject()->activeSelf())
            shown.push_back(item.get());
    // Columns of zero or less would break the divisions below.
    if (shown.empty() || columns <= 0)
        return;
    int count = static_cast<int>(shown.size());
    // Rounds up, so a part-filled last row counts: 5 items in 3 columns give (5 + 2) / 3 = 2.
    int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        int row = i / columns;
        // Rows before the last are full; the last holds the remainder, and its own count centres
        // it.
        int inRow = row < rows - 1 ? columns : count - row * columns;
        float x = (static_cast<float>(i % columns) - 0.5f * static_cast<float>(inRow - 1)) * cell.x;
        float y = (0.5f * static_cast<float>(rows - 1) - static_cast<float>(row)) * cell.y;
        shown[static_cast<size_t>(i)]->SetAnchoredPosition(centre + Vector2{x, y});
    }
}

// The shared picture is registered by the first screen that asks for it.
Button *SceneWidgets::BackButton(const std::string &name, Transform *parent, Vector2 anchor,
                                 std::function<void()> action) {
    if (!SpriteRegistry::Has("back"))
        SpriteRegistry::Register({"back", SpriteShape::RoundedRectangle, {0.55f, 0.57f, 0.63f, 1}, 160, 110, 28, "<"});
    return MakeButton(name, parent, anchor, {160, 110}, "back", "", "", std::move(action));
}

// Takes a page that already exists and leaves the price empty; the caller keeps the returned text
// to fill it in. Both actions are moved into their buttons.
Text *SceneWidgets::SpeedUpPage(Transform *page, const std::string &titleKey, GeneralMenu *switcher,
                                std::function<void()> gold, std::function<void()> video) {
    RegisterCurrencyPictures();
    AddText(Box("title", page, {0.5f, 0.86f}, {900, 110}), 60, titleKey);
    AddText(Box("caption", page, {0.5f, 0.72f}, {900, 80}), 40, "speed_up_caption");
    RectTransform *price = Box("price", page, {0.5f, 0.6f}, {400, 110});
    AddImage(Box("icon", price->transform(), {0.2f, 0.5f}, {90, 90}), "price gold")->raycastTarget = false;
    Text *text = AddText(Box("price time", page, {0.56f, 0.6f}, {220, 110}), 72, "", TextAnchor::MiddleLeft);
    MakeButton("gold BTN", page, {0.28f, 0.4f}, {400, 130}, "button", "research_speed_gold", "", std::move(gold));
    VideoOffer(switcher, MakeButton("ads BTN", page, {0.72f, 0.4f}, {400, 130}, "button red", "research_speed_video",
                                    "", std::move(video)));
    return text;
}

void SceneWidgets::VideoOffer(GeneralMenu *switcher, Button *offer) {
    // Without either one the button is left untouched, so it stays pressable and the switcher does
    // not know of it.
    if (!switcher || !offer) {
        Log::Error("A video offer without the menu switcher stays as it is");
        return;
    }
    if (!SpriteRegistry::Has("video spinner"))
        SpriteRegistry::Register({"video spinner", SpriteShape::Circle, {0, 0, 0, 0.55f}, 64, 64, 0, "..."});
    // A child of the button, so it hides and moves with it; it starts hidden while the button
    // starts disabled.
    RectTransform *spinner = Box("spinner", offer->transform(), {0.5f, 0.5f}, {72, 72}, false);
    AddImage(spinner, "video spinner")->raycastTarget = false;
    offer->interactable = false;
    // Both lists grow together, which keeps a button and its spinner at the same index; adding to
    // one alone would shift the later pairs.
    switcher->adsBTN.emplace_back(offer->gameObject());
    switcher->spinerAdsBtn.emplace_back(spinner->gameObject());
}
