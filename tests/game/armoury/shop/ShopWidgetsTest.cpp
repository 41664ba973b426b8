/*
 * Checks small shop parts on a bare engine, without a server or menu scene. The pager's arrows
 * change a counter and a target position, and a separate physics step moves the content towards
 * that target, so the two are tested apart. The dialog tests run one script of calls over three
 * dialog classes, and the last test fills reward slots from a picture list. Sounds are read from
 * the shared SoundManagerUI instance, which the fixture has to create first.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/EngineContext.h"
#include "game/armoury/RewardUpgrade.h"
#include "game/armoury/ShopMenu.h"
#include "game/armoury/ShopMenuPencil.h"
#include "game/armoury/ShopMenuTank.h"
#include "game/armoury/scrollItemShop.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/scenes/FoundationScenes.h"
#include "ui/Animator.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace {
// The pager and the dialog toggles on a bare engine.
class ShopWidgets : public ::testing::Test {
protected:
    ShopWidgets() {
        CreateSoundManagerUI();
        RectTransform *row = RectTransform::Create("row");
        pager = row->gameObject()->AddComponent<scrollItemShop>();
        pager->shopContent = RectTransform::Create("content", row->transform());
        // Five items with three visible, and 300 units for each step; the expected counters and
        // positions below follow from these numbers.
        pager->quantity_item = 5;
        pager->visible_item = 3;
        pager->shift_x = 300;
        pager->speed = 10;
        // Each arrow gets an idle and a click state, so that the tests can tell from the current
        // state whether a press played the click.
        for (Ref<Animator> *arrow : {&pager->btnL, &pager->btnR}) {
            Animator *animator = GameObject::Create("arrow", row->transform())->AddComponent<Animator>();
            AnimationClip idle, click;
            idle.name = "idle";
            click.name = "click";
            animator->AddState(idle);
            animator->AddState(click);
            *arrow = animator;
        }
        Engine::RunFrames(1);
    }
    std::string Sound() {
        auto &code = SoundManagerUI::instance->auParametr;
        return std::to_string(code[0]) + "," + std::to_string(code[1]);
    }
    std::string State(const Ref<Animator> &animator) { return animator->GetCurrentAnimatorStateInfo(0).name; }

    // Built before the constructor body creates its objects and destroyed after the test, so the
    // engine outlives the plain pointer to the pager.
    EngineContext engine;
    scrollItemShop *pager = nullptr;
};

TEST_F(ShopWidgets, TheLeftArrowStopsAtTheStartAndStillClicks) {
    // Sound 11 marks a press that cannot move and 12 one that does. The arrow plays its click in
    // both cases.
    pager->Button_Left();
    EXPECT_EQ(Sound(), "11,0");
    EXPECT_EQ(pager->ctn, 0);
    EXPECT_EQ(pager->TargetPos.x, 0.0f);
    EXPECT_EQ(State(pager->btnL), "click");
}

// The right arrow goes until ctn passes quantity - visible + 1: four steps for five items, three visible.
TEST_F(ShopWidgets, TheRightArrowStepsUntilCtnPassesQuantityLessVisiblePlusOne) {
    struct Step {
        int ctn;
        const char *sound;
    };
    // The limit is 5 - 3 + 1 = 3, and a step is allowed while ctn has not passed it: from 3 it
    // still goes to 4, with the target at -1200, and from 4 it is refused.
    const Step steps[] = {{1, "12,0"}, {2, "12,0"}, {3, "12,0"}, {4, "12,0"}, {4, "11,0"}, {4, "11,0"}};
    for (auto [expected, sound] : steps) {
        pager->Button_Right();
        EXPECT_EQ(Sound(), sound);
        EXPECT_EQ(pager->ctn, expected);
        EXPECT_EQ(pager->TargetPos.x, -300.0f * expected);
    }
    EXPECT_EQ(State(pager->btnR), "click");
    // Four steps lead back to 0, and the fifth press stays there.
    for (int expected : {3, 2, 1, 0, 0}) {
        pager->Button_Left();
        EXPECT_EQ(pager->ctn, expected);
        EXPECT_EQ(pager->TargetPos.x, -300.0f * expected);
    }
}

TEST_F(ShopWidgets, TheContentEasesTowardsTheTargetInThePhysicsSteps) {
    pager->Button_Right();
    // The press sets only the target. This direct call makes one step: 0.02 * 10 = 0.2 of the 300
    // units, which is -60.
    pager->TranslateContent();
    // One step of 0.02 s at speed 10 covers a fifth of the way.
    EXPECT_NEAR(pager->shopContent->anchoredPosition().x, -60.0f, 1e-3f);
    // The engine's own physics steps carry on from there. The tolerance of 0.5 allows for an
    // easing that approaches the target without landing on it exactly.
    Engine::RunFor(3.0f);
    EXPECT_NEAR(pager->shopContent->anchoredPosition().x, -300.0f, 0.5f);
    EXPECT_NEAR(pager->shopContent->anchoredPosition().y, 0.0f, 1e-3f);
}

// Fits any dialog class with these three object fields and the two State methods. Everything
// starts hidden, so a shown part was switched on by the dialog.
template <class Dialog> struct DialogParts {
    Dialog *dialog;
    GameObject *window, *quote, *notice;
    DialogParts() {
        window = GameObject::Create("window");
        quote = GameObject::Create("shop APPLY", window->transform());
        notice = GameObject::Create("notification APPLY", window->transform());
        dialog = GameObject::Create("dialog")->AddComponent<Dialog>();
        dialog->verificationUI = window;
        dialog->shopAPPLY = quote;
        dialog->notificationAPPLY = notice;
        window->SetActive(false);
        quote->SetActive(false);
        notice->SetActive(false);
    }
    // activeSelf gives an object's own flag and ignores its parent, so a panel left on inside a
    // hidden window would still be noticed.
    std::array<bool, 3> Shown() const { return {window->activeSelf(), quote->activeSelf(), notice->activeSelf()}; }
};

// The quote opens with the window, the notice step hides the quote but keeps the window, and
// either false call closes all three. With noticeShown false the window is left open with neither
// panel on.
template <class Dialog> void CheckDialog(bool noticeShown) {
    DialogParts<Dialog> parts;
    parts.dialog->StateShopApply(true);
    EXPECT_EQ(parts.Shown(), (std::array<bool, 3>{true, true, false}));
    parts.dialog->StateNotificationApply(true);
    EXPECT_EQ(parts.Shown(), (std::array<bool, 3>{true, false, noticeShown}));
    parts.dialog->StateNotificationApply(false);
    EXPECT_EQ(parts.Shown(), (std::array<bool, 3>{false, false, false}));
    parts.dialog->StateShopApply(true);
    parts.dialog->StateShopApply(false);
    EXPECT_EQ(parts.Shown(), (std::array<bool, 3>{false, false, false}));
}

// The shop's own dialog never shows its notice panel; the pen and tank dialogs do.
TEST_F(ShopWidgets, ConfirmationDialogsShowTheirPanelsInTurn) {
    CheckDialog<ShopMenu>(false);
    CheckDialog<ShopMenuPencil>(true);
    CheckDialog<ShopMenuTank>(true);
}
// A picture index outside the list is logged and leaves its slot as it was.
TEST_F(ShopWidgets, UnlockPicturesOutsideTheListAreSkipped) {
    RewardUpgrade unlocks;
    // Three pictures, so the valid indexes are 0 to 2.
    for (const char *name : {"a", "b", "c"}) {
        Sprite sprite;
        sprite.name = name;
        unlocks.iconUpgrade.push_back(std::make_shared<Sprite>(sprite));
    }
    for (Ref<Image> &slot : unlocks.rewardImg)
        slot = RectTransform::Create("slot")->gameObject()->AddComponent<Image>();
    LogCapture log;
    // The arguments go to slots 0 to 3 in order. 5 and -1 are skipped with one error each, and the
    // slot after them still gets picture 2, so a bad index does not stop the rest.
    unlocks.LoadIconSprite(0, 5, -1, 2);
    EXPECT_EQ(unlocks.rewardImg[0]->sprite, unlocks.iconUpgrade[0]);
    EXPECT_EQ(unlocks.rewardImg[1]->sprite, nullptr);
    EXPECT_EQ(unlocks.rewardImg[2]->sprite, nullptr);
    EXPECT_EQ(unlocks.rewardImg[3]->sprite, unlocks.iconUpgrade[2]);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}
} // namespace
