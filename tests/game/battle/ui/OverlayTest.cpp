/*
 * Compares what a battle draws over its tanks and crates with the state of those objects: name
 * plates, health bars, edge marks, smiles, crate labels and hull colours. The fixture enters a 1x1
 * battle, waits for both tanks and stills the intro camera, since a moving camera would shift the
 * projected points. OverlayOf leads from a tank to its overlay, and Screen2 gives the screen point
 * to compare it with. After a tank is changed, at least one frame runs before its overlay is read.
 * The team battle at the end sets itself up without the fixture.
 */
#include <gtest/gtest.h>

#include "BattleHarness.h"
#include "engine/Engine.h"
#include "game/battle/combat/DropObjectManager.h"
#include "game/battle/combat/DroppedObjUI.h"
#include "game/battle/combat/DroppedObject.h"
#include "game/battle/combat/Health.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankBody.h"
#include "game/battle/combat/TankController.h"
#include "game/battle/flow/GameManager.h"
#include "game/battle/flow/HealthUI.h"
#include "game/battle/flow/PlayerUI.h"
#include "game/battle/flow/ScreenOverlay.h"
#include "game/battle/flow/SmoothFollow.h"
#include "game/battle/flow/TargetMarks.h"
#include "game/battle/flow/UIControllBattle.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/scenes/FoundationScenes.h"
#include "render/ShapeRenderer.h"
#include "ui/Animator.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UIDrawList.h"

namespace {
// The registry's flags and avatars, as the boot and the menu give them.
void Pictures() {
    AssetManager::instance->regionSprites = RegionSprites();
    AssetManager::instance->avatarSprites = AvatarSprites();
}

// Searches the live overlays for the one whose _target is this tank. The result is nullptr when
// there is none, which the edge mark test uses to show that the own tank has no marker.
template <class T> T *OverlayOf(TankController *tank) {
    for (T *overlay : FindObjectsOfType<T>())
        if (overlay->_target.get() == tank)
            return overlay;
    return nullptr;
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // AssetManager::instance is used here without a check. It has to exist by now, and the
        // fixture member h is already constructed when SetUp runs.
        Pictures();
        h.EnterBattle("1x1", "map_1x1_field", 2);
        Engine::RunFrames(1);
        ASSERT_TRUE(h.RunUntil([] { return LocalTank() && Bot(0) && GameManager::instance->isGamePreStarted; }, 20));
        // The intro's flight is cut short and the camera rig settles on its overview.
        SmoothFollow *rig = Camera::main()->gameObject()->GetComponentInParent<SmoothFollow>();
        // Pending delayed calls go first and the animator is switched off next, so that neither
        // can move the camera again. The run after the damping reset gives the rig time to come to
        // rest before a test projects points through it.
        rig->CancelInvoke();
        if (rig->animator)
            rig->animator->SetEnabled(false);
        rig->ResetFollowDamping();
        h.RunFor(3.0f);
        local = LocalTank();
        bot = Bot(0);
    }
    // Where a world point shows, and the world point at a screen point at the depth of another.
    static Vector2 Screen2(Vector3 world) {
        // The z of the projected point is its depth, not a screen coordinate, so it is dropped
        // here. The edge mark test needs that depth and projects the point itself.
        Vector3 p = Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    BattleHarness h;
    TankController *local = nullptr;
    TankController *bot = nullptr;
};
} // namespace

TEST_F(OverlayTest, NamePlatesAndBarsFollowTheirTanks) {
    PlayerUI *plate = OverlayOf<PlayerUI>(local);
    HealthUI *bar = OverlayOf<HealthUI>(local);
    ASSERT_TRUE(plate && bar);
    EXPECT_EQ(plate->transform()->parent()->gameObject()->name, "Canvas");
    EXPECT_EQ(OverlayOf<PlayerUI>(bot)->PlayerNameText->text, bot->Brain()->nickName);

    local->transform()->SetPosition(local->transform()->position() + Vector3(3, 0, 2));
    Engine::RunFrames(1);
    // The plate hangs 3 units above the tank in the world and is projected from there, while the
    // bar below is expected at the projection of the tank's own position.
    Vector2 expected = Screen2(local->transform()->position() + Vector3(0, 3, 0));
    Vector2 shown = ScreenOverlay::ScreenPointOf(plate->transform());
    EXPECT_NEAR(shown.x, expected.x, 0.5f);
    EXPECT_NEAR(shown.y, expected.y, 0.5f);
    Vector2 barAt = ScreenOverlay::ScreenPointOf(bar->transform());
    Vector2 tankAt = Screen2(local->transform()->position());
    EXPECT_NEAR(barAt.x, tankAt.x, 0.5f);
    EXPECT_NEAR(barAt.y, tankAt.y, 0.5f);

    // Health, armour and the friend-or-foe colour (1x1: the bot is the enemy).
    Health *health = local->GetComponent<Health>();
    // 40 health has to fill 0.4 of the bar, so a full bar stands for 100 here. With armour at 0
    // the bubble must be hidden.
    health->currentHealth = 40;
    health->armor = 0;
    Engine::RunFrames(1);
    EXPECT_FLOAT_EQ(bar->healthImage->fillAmount(), 0.4f);
    EXPECT_FALSE(bar->bubbleImage1->gameObject()->activeSelf());
    EXPECT_EQ(bar->healthImage->color, HealthUI::friendColor);
    EXPECT_EQ(OverlayOf<HealthUI>(bot)->healthImage->color, HealthUI::foeColor);
    EXPECT_TRUE(bar->healthImage->gameObject()->activeSelf()) << "the tank is in view";

    // The overlays go with their tank.
    Object::Destroy(bot->gameObject());
    Engine::RunFrames(2);
    // What is left belongs to the local tank: one plate and one bar. The marks go down to none,
    // because the bot was the one tank that had them.
    EXPECT_EQ(FindObjectsOfType<PlayerUI>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<HealthUI>().size(), 1u);
    EXPECT_TRUE(FindObjectsOfType<TargetMarks>().empty());
}

TEST_F(OverlayTest, AnEnemyOffTheScreenGetsAnEdgeMark) {
    EXPECT_EQ(OverlayOf<TargetMarks>(local), nullptr) << "the own tank has no marker";
    TargetMarks *marks = OverlayOf<TargetMarks>(bot);
    ASSERT_NE(marks, nullptr);
    Engine::RunFrames(1);
    for (GameObject *mark :
         {marks->markUp.get(), marks->markSide.get(), marks->markDiagLeft.get(), marks->markDiagRight.get()})
        EXPECT_FALSE(mark->activeSelf()) << "in view";

    float w = static_cast<float>(Screen::width), hgt = static_cast<float>(Screen::height);
    // Taken once, while the bot is still in view. Each case reuses this depth, so the bot moves
    // sideways or up off the screen but keeps its distance from the camera plane.
    float depth = Camera::main()->WorldToScreenPoint(bot->transform()->position()).z;
    struct Case {
        Vector2 screen;
        GameObject *mark;
        Vector2 clamped;
    };
    // Each target lies 400 pixels outside, and the expected place is that point clamped to the
    // screen: (-400, -400) becomes (0, 0) and (w + 400, -400) becomes (w, 0). Screen y grows
    // upwards, so hgt + 400 is above the top edge.
    const Case cases[] = {{{-400, hgt / 2}, marks->markSide.get(), {0, hgt / 2}},
                          {{w / 2, hgt + 400}, marks->markUp.get(), {w / 2, hgt}},
                          {{-400, -400}, marks->markDiagLeft.get(), {0, 0}},
                          {{w + 400, -400}, marks->markDiagRight.get(), {w, 0}}};
    for (const Case &c : cases) {
        bot->transform()->SetPosition(Camera::main()->ScreenToWorldPoint(Vector3(c.screen.x, c.screen.y, depth)));
        Engine::RunFrames(1);
        EXPECT_TRUE(c.mark->activeSelf()) << c.mark->name;
        // Counting the four marks shows that the one from the previous case went off again when
        // the new one came on.
        int shown = 0;
        for (GameObject *mark :
             {marks->markUp.get(), marks->markSide.get(), marks->markDiagLeft.get(), marks->markDiagRight.get()})
            shown += mark->activeSelf();
        EXPECT_EQ(shown, 1);
        Vector2 at = ScreenOverlay::ScreenPointOf(marks->transform());
        EXPECT_NEAR(at.x, c.clamped.x, 40.0f) << c.mark->name;
        EXPECT_NEAR(at.y, c.clamped.y, 40.0f) << c.mark->name;
        // The 40 pixels above allow for an inset from the edge, but they would also accept a point
        // outside. This holds the mark on the screen, with half a pixel for rounding.
        EXPECT_TRUE(at.x >= -0.5f && at.x <= w + 0.5f && at.y >= -0.5f && at.y <= hgt + 0.5f);
    }
}

TEST_F(OverlayTest, SmilesShowOneAtATimeAndTheButtonSendsTheCall) {
    PlayerUI *plate = OverlayOf<PlayerUI>(local);
    ASSERT_NE(plate, nullptr);
    plate->ShowSmile(2);
    h.RunFor(2.0f);
    plate->ShowSmile(5);
    EXPECT_EQ(plate->chatSmile->sprite, plate->smilesPack[2]) << "a second smile while one shows is dropped";
    // The first smile is now 2.0 old. It must still show at 4.4 and be gone at 4.6, so the dropped
    // second call did not restart its time either.
    h.RunFor(2.4f);
    EXPECT_TRUE(plate->chatSmile->gameObject()->activeSelf());
    h.RunFor(0.2f);
    EXPECT_FALSE(plate->chatSmile->gameObject()->activeSelf());

    UIControllBattle *screen = FindObjectOfType<UIControllBattle>();
    screen->PressedChatWindow();
    EXPECT_TRUE(screen->state_chat);
    screen->PressedSmail(3);
    // The press sends a call instead of setting the smile directly, so frames have to run before
    // it arrives at the tank.
    Engine::RunFrames(2);
    EXPECT_EQ(local->lastSmile, 3) << "the call reaches the sender's own tank";
    EXPECT_FALSE(screen->state_chat);
}

TEST_F(OverlayTest, OnlyTheScreensOwnElementsStopACameraSwipe) {
    // The middle of the chat element must count as interface. The second point, at half the width
    // and 0.4 of the height, must not, so a swipe that starts there is left to the camera.
    Vector2 chat = RectTransform::Of(GameObject::Find("Canvas/Chat"))->ScreenRect().center();
    EXPECT_TRUE(SmoothFollow::IsPointerOverUIObject(chat));
    EXPECT_FALSE(SmoothFollow::IsPointerOverUIObject({Screen::width * 0.5f, Screen::height * 0.4f}));
}

// A supply crate's label shows on the screen over its crate, with the crate's text, as the window draws it,
// and takes no touch, so a flick that starts on it still flicks.
TEST_F(OverlayTest, ACratesLabelShowsOverItsCrate) {
    GameObject::Create("Config")->AddComponent<GameCloudPreference>()->LoadLocalData();
    DropObjectManager *drops = FindObjectOfType<DropObjectManager>();
    ASSERT_NE(drops, nullptr);
    ASSERT_TRUE(drops->SpawnAirplane());
    ASSERT_TRUE(h.RunUntil([] { return FindObjectOfType<DroppedObject>() != nullptr; }, 10));
    DroppedObject *crate = FindObjectOfType<DroppedObject>();
    // Until it has landed the crate is still falling, and its position would not be a steady one
    // to compare the label with.
    ASSERT_TRUE(h.RunUntil([&] { return crate->playedLandingSound; }, 10));
    GameManager *gm = GameManager::instance;
    ASSERT_TRUE(h.RunUntil([&] { return gm->turn == 1; }, 12));
    h.RunFor(2.0f); // the glide up to the overview
    // A tank could take the crate during these waits. The pointer is used again below, so the
    // crate must still be there.
    ASSERT_TRUE(FindObjectOfType<DroppedObject>()) << "nobody took it";
    DroppedObjUI *label = FindObjectOfType<DroppedObjUI>();
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(label->JustText->text.empty());
    Vector2 at = Screen2(crate->transform()->position());
    ASSERT_TRUE(at.x > 0 && at.x < Screen::width && at.y > 0 && at.y < Screen::height) << "the crate is in view";
    // Searches the collected draw items for the label's own Text, which shows that it is really
    // drawn and not just present in the scene.
    const UIDrawList list = UIDrawList::Collect();
    const UIDrawItem *drawn = nullptr;
    for (const UIDrawItem &item : list.items)
        if (item.text == label->JustText.get())
            drawn = &item;
    ASSERT_NE(drawn, nullptr) << "the label is not drawn";
    EXPECT_GT(drawn->screenRect.width, 0.0f);
    EXPECT_GT(drawn->color.a, 0.5f);
    // The label may be off by a tenth of the screen width sideways and must be less than 0.15 of
    // the height above the crate. On a 1080x1920 screen that is 108 and 288 pixels.
    EXPECT_NEAR(drawn->screenRect.center().x, at.x, Screen::width * 0.1f);
    EXPECT_GT(drawn->screenRect.center().y, at.y) << "over the crate";
    EXPECT_LT(drawn->screenRect.center().y - at.y, Screen::height * 0.15f);
    EXPECT_FALSE(drawn->raycastBlocking);
}

// In a team battle a tank's hull tells friend from foe as its health bar does: the teammate bots wear the
// friends' colour, the enemy bots the foes'.
TEST(TankLook, TheHullWearsTheSameSideAsTheBar) {
    BattleHarness h;
    h.EnterBattle("team", "map_team_bridge", 8);
    Engine::RunFrames(1);
    ASSERT_TRUE(h.RunUntil([] { return LocalTank() && FindObjectsOfType<TankController>().size() == 8; }, 30));
    h.RunFor(1.0f);
    int friends = 0, foes = 0;
    for (TankController *tank : FindObjectsOfType<TankController>()) {
        if (tank == LocalTank())
            continue;
        // If the two colours were equal, the hull comparison below would pass for either side.
        ASSERT_NE(tank->friendHullColor, tank->foeHullColor);
        HealthUI *bar = OverlayOf<HealthUI>(tank);
        ShapeRenderer *hull =
            tank->tankBody ? tank->tankBody->gameObject()->GetComponentInChildren<ShapeRenderer>() : nullptr;
        ASSERT_TRUE(bar && hull);
        // The bar decides which side the tank is counted on, and the hull is then measured against
        // it.
        bool friendly = bar->healthImage->color == HealthUI::friendColor;
        (friendly ? friends : foes)++;
        EXPECT_EQ(hull->color, friendly ? tank->friendHullColor : tank->foeHullColor)
            << (friendly ? "a teammate" : "an enemy");
    }
    // Eight tanks without the local one leave seven: three teammates and four enemies. The counts
    // also show that both colours were really compared.
    EXPECT_EQ(friends, 3);
    EXPECT_EQ(foes, 4);
}
