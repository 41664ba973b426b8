/*
 * Exercises small menu and battle helpers on a bare engine: floating damage numbers, a visibility
 * toggle, upgrade node looks, the player card, avatar lookup, reward particles and the sprite
 * registry. Each test builds its objects by hand, fills their public fields and runs frames only
 * where a start or an update has to happen first. Flags and frame timing are process-wide statics,
 * so the fixture puts them back after each test. Several tests also feed indices out of range and
 * expect the picture shown before to stay.
 */
#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "game/battle/combat/particleAttractorLinear.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/DDScreen.h"
#include "game/foundation/ModulesDelegate.h"
#include "game/foundation/StaticVariables.h"
#include "game/foundation/VisualStates.h"
#include "game/foundation/WindowsOverMenu.h"
#include "game/foundation/visible_btn.h"
#include "game/scenes/FoundationScenes.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/ParticleSystem.h"
#include "ui/RectTransform.h"
#include "ui/SpriteRegistry.h"
#include "ui/Text.h"

namespace {
// The sprite is registered under its name, so tests can compare sprite pointers or names without
// loading a picture.
SpritePtr Pic(const std::string &name) {
    return SpriteRegistry::Register({name, SpriteShape::Rectangle, Color::white(), 8, 8, 0, ""});
}

// A damage number as the tanks' template makes it: a label with the component.
DDScreen *DamageNumber(Color color = {1, 0, 0, 1}) {
    // The text field is assigned after AddComponent returns, so whatever the component does while
    // being added cannot rely on its label yet. The tests read the parent and the scale straight
    // after this, before a frame has run.
    RectTransform *rt = RectTransform::Create("damage");
    Text *text = rt->gameObject()->AddComponent<Text>();
    text->text = "template";
    text->color = color;
    DDScreen *number = rt->gameObject()->AddComponent<DDScreen>();
    number->text = text;
    return number;
}

// Fixture for the tests here. The engine context is a member, so it exists before a test body
// starts and is destroyed after the destructor body below has run.
class Helpers : public testing::Test {
protected:
    // These three are statics and outlive a test. Without the reset, a flag switched off or a
    // frame of 1.5 s would carry over into whichever test runs next.
    ~Helpers() override {
        StaticVariables::visible.fill(1);
        Engine::frameLength = 1.0f / 60.0f;
        Time::maximumDeltaTime = 0.3333333f;
    }
    EngineContext ctx;
};

// Adds nothing to its base. It gives the tests a component type of their own to attach and to look
// up with FindObjectOfType.
class Menu : public ModulesDelegate {};
} // namespace

TEST_F(Helpers, ADamageNumberShowsTheDamageOverTheTank) {
    GameObject *camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
    camera->transform()->SetPosition({0, 0, -10});
    RectTransform *canvas = CreateCanvas();
    RectTransform::Create("window", canvas->transform());
    GameObject *tank = GameObject::Create("tank");

    DDScreen *number = DamageNumber();
    EXPECT_EQ(number->transform()->parent(), canvas->transform());
    // The canvas already holds "window", so index 0 means the number was put in front of the
    // existing child and not appended after it.
    EXPECT_EQ(number->transform()->GetSiblingIndex(), 0);
    EXPECT_EQ(number->transform()->localScale().x, 2.5f);
    // The amount is passed as a positive 25 and the label adds the minus sign. The colour stays
    // the template's red, at full alpha.
    number->SetText(tank, 25);
    EXPECT_EQ(number->text->text, "-25");
    EXPECT_EQ(number->text->color.r, 1.0f);
    EXPECT_EQ(number->text->color.a, 1.0f);
    // Near the screen point above the tank: within the random spread of 1.3 on x.
    Vector3 above = camera->GetComponent<Camera>()->WorldToScreenPoint({0, 1, 0});
    Vector3 expected = canvas->GetComponent<Canvas>()->ScreenToWorldPoint({above.x, above.y});
    // The shift is random, so only a bound can be tested. A world offset of 1.4 is projected to
    // the screen to get a distance slightly above the largest shift, and 1.0 is added as slack.
    Vector3 spread = camera->GetComponent<Camera>()->WorldToScreenPoint({1.4f, 1, 0});
    EXPECT_LT(std::abs(number->transform()->position().x - expected.x), std::abs(spread.x - above.x) + 1.0f);
}

TEST_F(Helpers, ADamageNumberSinksShrinksAndFadesWithoutSetText) {
    DDScreen *number = DamageNumber();
    EXPECT_EQ(number->transform()->parent(), nullptr) << "no canvas: it stays where it was made";
    Engine::frameLength = 0.1f;
    // Five frames of 0.1 s make 0.5 s. The number sinks 10 units a second, so y ends at -5, and
    // each frame multiplies the scale by 1 - 0.1, which gives 0.9^5 = 0.59049.
    Engine::RunFrames(5);
    EXPECT_EQ(number->text->text, "template");
    EXPECT_NEAR(number->transform()->position().y, -5.0f, 1e-3f);
    EXPECT_NEAR(number->transform()->localScale().x, std::pow(0.9f, 5.0f), 1e-4f);
    EXPECT_EQ(number->text->color.a, 1.0f) << "the fade waits a second";
    // Six more frames bring the total to 1.1 s, just past the one second wait, so the fade has
    // begun but has not finished.
    Engine::RunFrames(6);
    EXPECT_LT(number->text->color.a, 1.0f);
    EXPECT_GT(number->text->color.a, 0.0f);
}

TEST_F(Helpers, LongFramesEndTheShrinkAndTheFadeAtOnce) {
    struct Case {
        float frame;
        float scale, alpha;
    } cases[] = {{1.5f, 0.0f, 0.0f}, {0.3f, 0.7f, 1.0f}};
    // The limit must lie above the longest frame in the table, or the 1.5 s case would be cut
    // short before it reaches the component.
    Time::maximumDeltaTime = 2.0f; // a frame as long as a stalled device gives
    for (auto &c : cases) {
        DDScreen *number = DamageNumber();
        Engine::frameLength = c.frame;
        Engine::RunFrames(1);
        EXPECT_FLOAT_EQ(number->transform()->localScale().x, c.scale) << c.frame;
        EXPECT_FLOAT_EQ(number->text->color.a, c.alpha) << c.frame;
        // A negative timer skips the rest of the wait. A single frame of 0.3 s is then enough to
        // take alpha from 1 to 0, without going below it.
        number->waitTimer = -1.0f; // fading from now on
        Engine::RunFrames(1);
        EXPECT_FLOAT_EQ(number->text->color.a, 0.0f) << c.frame;
        Object::Destroy(number->gameObject());
    }
}

TEST_F(Helpers, AVisibilityToggleFlipsItsFlagAndPicture) {
    // The flag is cleared before the toggle's first frame, because the toggle takes its state and
    // picture from it when it starts.
    StaticVariables::visible[3] = 0;
    auto *toggle = GameObject::Create("toggle")->AddComponent<visible_btn>();
    Image *image = RectTransform::Create("picture")->gameObject()->AddComponent<Image>();
    toggle->indexVisibility = 3;
    toggle->visible_image = image;
    toggle->visible_on = Pic("on");
    toggle->visible__off = Pic("off");
    Engine::RunFrames(1);
    EXPECT_FALSE(toggle->state);
    EXPECT_EQ(image->sprite, toggle->visible__off);
    toggle->StateVisibleElement();
    EXPECT_TRUE(toggle->state);
    EXPECT_EQ(image->sprite, toggle->visible_on);
    EXPECT_EQ(StaticVariables::visible[3], 1);
    toggle->StateVisibleElement();
    EXPECT_EQ(StaticVariables::visible[3], 0);
    EXPECT_EQ(image->sprite, toggle->visible__off);

    // The capture is created anew for each index, so the count of 1 belongs to that index alone.
    // The picture must stay at the one from the last good switch.
    for (int bad : {-1, 9}) {
        toggle->indexVisibility = bad;
        LogCapture log;
        toggle->StateVisibleElement();
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << bad;
        EXPECT_EQ(image->sprite, toggle->visible__off) << bad;
    }
}

TEST_F(Helpers, UpgradeNodeLooks) {
    // The node is a plain local that belongs to no object. StateItemUI works on its fields alone,
    // so no frame is needed.
    VisualStates node;
    GameObject *parts[5];
    const char *names[] = {"parameters", "title", "lock", "upgrade", "time"};
    for (int i = 0; i < 5; ++i)
        parts[i] = GameObject::Create(names[i]);
    node.parametr_obj = parts[0];
    node.title_text_obj = parts[1];
    node.lock_obj = parts[2];
    node.upgrade_obj = parts[3];
    node.time_obj = parts[4];
    node.bg_img = RectTransform::Create("bg")->gameObject()->AddComponent<Image>();
    node.icon_gun = RectTransform::Create("icon")->gameObject()->AddComponent<Image>();
    node.iconActive = Pic("active");
    node.iconDeactive = Pic("inactive");
    node.bg = {Pic("bg 0"), Pic("bg 1"), Pic("bg 2")};

    struct Case {
        int look;
        bool title, lock, upgrade, time;
        int bg;
        bool activeIcon;
    } cases[] = {{0, true, true, false, false, 0, false},
                 {1, true, false, true, false, 0, false},
                 {2, false, false, false, true, 1, false},
                 {3, true, false, false, false, 2, true},
                 {4, true, false, false, false, 0, false}};
    for (auto &c : cases) {
        // Switched on again before each look, so that finding it off proves that this very call
        // hid it.
        parts[0]->SetActive(true);
        node.StateItemUI(c.look);
        EXPECT_FALSE(parts[0]->activeSelf()) << c.look;
        EXPECT_EQ(parts[1]->activeSelf(), c.title) << c.look;
        EXPECT_EQ(parts[2]->activeSelf(), c.lock) << c.look;
        EXPECT_EQ(parts[3]->activeSelf(), c.upgrade) << c.look;
        EXPECT_EQ(parts[4]->activeSelf(), c.time) << c.look;
        EXPECT_EQ(node.bg_img->sprite, node.bg[c.bg]) << c.look;
        EXPECT_EQ(node.icon_gun->sprite, c.activeIcon ? node.iconActive : node.iconDeactive) << c.look;
    }
    // Unknown looks, and a look whose background the node lacks, leave the node as it was.
    node.StateItemUI(2);
    // Look 3 draws bg[2], as its row above shows. With two backgrounds left it becomes as
    // impossible to draw as 5 and -1, and the parts of look 2 must remain: the time object on and
    // bg[1] behind it.
    node.bg.resize(2);
    for (int look : {5, -1, 3}) {
        node.StateItemUI(look);
        EXPECT_TRUE(parts[4]->activeSelf()) << look;
        EXPECT_EQ(node.bg_img->sprite, node.bg[1]) << look;
    }
}

TEST_F(Helpers, ClosingThePlayerCardHidesItAndItsButtons) {
    auto *windows = GameObject::Create("windows")->AddComponent<WindowsOverMenu>();
    windows->player_info = GameObject::Create("card");
    windows->btn_enemy_clan_wars = GameObject::Create("clan");
    windows->CLosePlayerInfo(); // the back button never set: nothing to hide there
    EXPECT_FALSE(windows->player_info->activeSelf());
    EXPECT_FALSE(windows->btn_enemy_clan_wars->activeSelf());
}

TEST_F(Helpers, AvatarsByIndexAreRangeChecked) {
    auto *menu = GameObject::Create("menu")->AddComponent<Menu>();
    menu->avatarSprites = AvatarSprites();
    for (int i = 0; i < 2; ++i)
        menu->avatarImage.push_back(RectTransform::Create("avatar")->gameObject()->AddComponent<Image>());
    menu->LoadAvatar(2);
    EXPECT_EQ(menu->avatarImage[0]->sprite, menu->avatarSprites[2]);
    EXPECT_EQ(menu->avatarImage[1]->sprite, menu->avatarSprites[2]);
    // The first index past the end is taken from the list's size, so the test follows the list if
    // it grows. Two errors are expected because both LoadAvatar and GetAvatar are called with the
    // bad index.
    for (int bad : {-1, static_cast<int>(menu->avatarSprites.size())}) {
        LogCapture log;
        menu->LoadAvatar(bad);
        EXPECT_EQ(menu->GetAvatar(bad), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 2) << bad;
        EXPECT_EQ(menu->avatarImage[0]->sprite, menu->avatarSprites[2]) << bad;
    }
}

TEST_F(Helpers, RewardParticlesStartWithTheirCounts) {
    auto *menu = GameObject::Create("menu")->AddComponent<Menu>();
    std::vector<particleAttractorLinear *> effects;
    for (int i = 0; i < 3; ++i) {
        GameObject *effect = GameObject::Create("effect " + std::to_string(i));
        auto *particles = effect->AddComponent<ParticleSystem>();
        // Neither playing on awake nor emitting at a rate, the system has no particles of its own,
        // so released() counts just what ApplyParticleTarget asked for.
        particles->playOnAwake = false;
        particles->emissionRate = 0.0f;
        effects.push_back(effect->AddComponent<particleAttractorLinear>());
        menu->particleObj.push_back(effect);
    }
    // Nine counts for three effects: the first three are kept and the rest ignored. Of the 40
    // asked for the third effect, 15 come out.
    menu->ApplyParticleTarget({4, 0, 40, 7, 7, 7, 7, 7, 7});
    EXPECT_EQ(menu->ctnMaxParticles, (std::vector<int>{4, 0, 40}));
    Engine::RunFor(3.0f);
    EXPECT_EQ(effects[0]->released(), 4);
    EXPECT_EQ(effects[1]->released(), 0);
    EXPECT_EQ(effects[2]->released(), 15) << "capped at maxPart";

    LogCapture log;
    // Two counts cannot serve three effects, so the call is refused as a whole. The first effect
    // still has 4 and not 1, which shows that nothing was applied before the refusal.
    menu->ApplyParticleTarget({1, 2});
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(effects[0]->countMaxParticle, 4) << "too few counts start nothing";
}

TEST_F(Helpers, TheRegistryCopiesTheMenusAvatarsOnceAndOnlyInTheMenu) {
    // This scene has a menu with a sprite too, so an empty registry after two frames shows that
    // the scene decides, not the mere presence of a menu.
    SceneManager::RegisterScene("map",
                                [] { GameObject::Create("menu")->AddComponent<Menu>()->avatarSprites = {Pic("x")}; });
    SceneManager::RegisterScene(
        "interface menu", [] { GameObject::Create("menu")->AddComponent<Menu>()->avatarSprites = AvatarSprites(); });
    Engine::Boot("map");
    auto *assets = GameObject::Create("AssetManager")->AddComponent<AssetManager>();
    assets->regionSprites = RegionSprites();
    Engine::RunFrames(2);
    EXPECT_TRUE(assets->avatarSprites.empty());
    {
        LogCapture log;
        EXPECT_EQ(assets->GetAvatar(0), nullptr) << "before the menu, every index is out of range";
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    // The pointer to the registry is used again after the load, so the test depends on its object
    // surviving the scene change.
    SceneManager::LoadScene("interface menu");
    Engine::RunFrames(2);
    ASSERT_EQ(assets->avatarSprites.size(), AvatarSprites().size());
    EXPECT_EQ(assets->GetAvatar(1)->name, "avatar 1");
    // Emptying the menu's list tells a copy from a shared list, and the frame after it gives the
    // registry a chance to copy the empty list over its own.
    FindObjectOfType<Menu>()->avatarSprites.clear();
    Engine::RunFrames(1);
    EXPECT_FALSE(assets->avatarSprites.empty()) << "kept for the rest of the process";

    EXPECT_EQ(assets->GetRegionSprite(3)->name, "region DE");
    LogCapture log;
    EXPECT_EQ(assets->GetRegionSprite(4), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}
