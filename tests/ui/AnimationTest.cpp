/*
 * Drives the animator, the carousel, the pager and the particle system through engine frames and
 * checks where they end up. AnimatorTest gives its tests a button with three states and a child
 * "mark"; the other tests build their own objects. Time passes in the Engine::Run calls, so a
 * check on a fade, slide or lifetime comes after one, while the effect of Play is read at once.
 */
#include "UiFixture.h"
#include "ui/Animator.h"
#include "ui/CircularScroll.h"
#include "ui/ParticleSystem.h"
#include "ui/ScrollPager.h"

class AnimatorTest : public UiFixture {
protected:
    AnimatorTest() {
        RectTransform *rt = RectTransform::Create("button", canvasRect->transform());
        anim = rt->gameObject()->AddComponent<Animator>();
        // The first state added is the one that plays at the start. Its length of 1 s also sets
        // the scale for CrossFade, whose duration is a fraction of it.
        anim->AddState(AnimationClip("normal", 1.0f, true).Scale("", {{0, Vector3::one()}}));
        anim->AddState(AnimationClip("pressed", 0.5f).Scale("", {{0, Vector3(0.8f, 0.8f, 1)}}));
        anim->AddState(AnimationClip("click", 0.5f).Active("mark", {{0, true}, {0.25f, false}}));
        RectTransform::Create("mark", rt->transform())->gameObject()->SetActive(false);
        Engine::RunFrames(1);
    }
    Animator *anim = nullptr;
};

TEST_F(AnimatorTest, CrossFadeReachesTheStateAfterItsDuration) {
    anim->CrossFade("pressed", 0.1f); // 0.1 of the 1 s state
    Engine::RunFor(0.05f);
    EXPECT_TRUE(anim->IsInTransition(0));
    // During the fade the old state stays the current one and the new one is the next. Halfway
    // through the 0.1 s the scale is between 1 and 0.8; 0.07 s later, at 0.12 s, the fade is over.
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("normal"));
    EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("pressed"));
    float mid = anim->transform()->localScale().x;
    EXPECT_LT(mid, 1.0f);
    EXPECT_GT(mid, 0.8f);
    Engine::RunFor(0.07f);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("pressed"));
    EXPECT_NEAR(anim->transform()->localScale().x, 0.8f, 1e-4f);
}

TEST_F(AnimatorTest, PlayRestartsAStateAndItsTracksRun) {
    anim->Play("click", 0, 0.0f);
    GameObject *mark = anim->transform()->Find("mark")->gameObject();
    EXPECT_TRUE(mark->activeSelf());
    Engine::RunFor(0.3f);
    EXPECT_FALSE(mark->activeSelf());
    // 0.3 s of a 0.5 s clip is 0.6, past the key at 0.25 s that switches the mark off.
    EXPECT_GT(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    anim->Play("click", 0, 0.0f);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_TRUE(mark->activeSelf());

    LogCapture log;
    anim->Play("no such state");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no such state"));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("click"));
}

TEST_F(AnimatorTest, TriggersAndExitTimeDriveTransitions) {
    anim->AddTransition({"", "pressed", AnimatorCondition::Trigger, "press", 0.0f});
    anim->AddTransition({"pressed", "normal", AnimatorCondition::ExitTime, "", 0.0f});
    anim->SetTrigger("press");
    Engine::RunFrames(1);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("pressed"));
    // The state lasts 0.5 s, so 0.6 s runs past its end and the exit transition leads back without
    // a trigger.
    Engine::RunFor(0.6f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("normal"));
}

TEST_F(UiFixture, CarouselStepsWrapsAndAlignsTheMiddleBox) {
    RectTransform *bank = RectTransform::Create("listBank", canvasRect->transform());
    CircularScroll *list = bank->gameObject()->AddComponent<CircularScroll>();
    list->spacing = 400;
    for (int id = 0; id < 4; ++id)
        Box("box" + std::to_string(id), bank->transform(), {0, 0, 300, 300})
            ->gameObject()
            ->AddComponent<CarouselBox>()
            ->itemId = id;
    Engine::RunFrames(1);
    auto middleId = [&] {
        int found = -1;
        // At rest the boxes are 400 apart and this window is 300 wide, so at most one fits; -1
        // means that none is in it.
        for (CarouselBox *b : list->boxes())
            if (b->transform()->position().x > -150 && b->transform()->position().x < 150)
                found = b->itemId;
        return found;
    };
    EXPECT_EQ(middleId(), 0);
    list->Next();
    Engine::RunFrames(list->slidingFrames + 1);
    EXPECT_EQ(middleId(), 1);
    EXPECT_EQ(list->centredBox()->itemId, 1);
    list->Previous();
    // Both steps are asked for before a frame runs and both count: from 1 to 0, then round to 3.
    list->Previous();
    Engine::RunFrames(list->slidingFrames + 1);
    EXPECT_EQ(middleId(), 3); // box 3 came round from the far end
    EXPECT_FALSE(list->isMoving());

    // A drag that stops between boxes settles on the nearest.
    Vector2 start(540, 960);
    Input::PointerDown(start);
    Engine::RunFrames(1);
    Input::PointerMove(start + Vector2(-100, 0));
    Engine::RunFrames(1);
    Input::PointerMove(start + Vector2(-250, 0));
    Engine::RunFrames(1);
    // A frame without a move brings the drag to a stop before the release. 250 of the 400 between
    // boxes is more than half, so the list settles one further, from 3 round to 0.
    Engine::RunFrames(1);
    Input::PointerUp(start + Vector2(-250, 0));
    Engine::RunUntil([&] { return !list->isMoving(); }, 5.0f);
    EXPECT_EQ(middleId(), 0);
}

TEST_F(UiFixture, PagerSettlesOnPages) {
    RectTransform *view = RectTransform::Create("view", canvasRect->transform());
    view->SetSizeDelta({500, 200});
    RectTransform *content = RectTransform::Create("content", view->transform());
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    // With anchor and pivot at the left edge, page n rests at x = -500 * n: 1500 wide over 3
    // pages.
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({1500, 200});
    ScrollPager *pager = view->gameObject()->AddComponent<ScrollPager>();
    pager->content = content;
    pager->pageCount = 3;
    pager->NextPage();
    Engine::RunUntil([&] { return !pager->isSettling(); }, 5.0f);
    EXPECT_EQ(pager->page(), 1);
    EXPECT_NEAR(content->anchoredPosition().x, -500.0f, 1.0f);
    LogCapture log;
    // Page 7 is clamped to the last one, 2, with one warning, and the false moves the content
    // there without a frame.
    pager->SetPage(7, false);
    EXPECT_EQ(pager->page(), 2);
    EXPECT_NEAR(content->anchoredPosition().x, -1000.0f, 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(UiFixture, ParticlesRespectTheirCapAndRunOut) {
    ParticleSystem *ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->emissionRate = 0;
    ps->loop = false;
    ps->duration = 0.1f;
    ps->startLifetime = 0.5f;
    ps->maxParticles = 15;
    ps->Play();
    ps->Emit(20);
    EXPECT_EQ(ps->particleCount(), 15);
    Engine::RunFor(0.3f);
    // The 0.1 s of emission is over, but the particles live 0.5 s and the system counts as playing
    // until they are gone.
    EXPECT_TRUE(ps->isPlaying());
    Engine::RunFor(0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

// A rotation track turns an object by Euler angles keyed as numbers, so a turn past 360 degrees goes on the
// same way instead of back.
TEST_F(UiFixture, RotationTrackTurnsTheObjectByItsKeyedAngles) {
    GameObject *rig = GameObject::Create("rig");
    Animator *anim = rig->AddComponent<Animator>();
    anim->AddState(AnimationClip("idle", 1.0f, true));
    anim->AddState(AnimationClip("spin", 2.0f).Rotation("", {{0, {30, 0, 0}}, {1, {30, -180, 0}}, {2, {30, -400, 0}}}));
    anim->AddTransition({"", "spin", AnimatorCondition::Trigger, "go", 0});
    Engine::RunFrames(1);
    EXPECT_EQ(rig->transform()->rotation(), Quaternion::identity()) << "the idle state has no tracks";
    anim->SetTrigger("go");
    // Within a frame's turn (220 degrees a second at most) of the keyed angle.
    auto near = [&](Vector3 euler) {
        return Quaternion::Angle(rig->transform()->rotation(), Quaternion::Euler(euler));
    };
    Engine::RunFor(0.5f);
    EXPECT_LT(near({30, -90, 0}), 4.0f);
    Engine::RunFor(1.0f);
    // 1.5 s is halfway between -180 and -400. The short way from -180 to -40, the same end
    // position, would turn back and be at -110 here, 180 degrees off.
    EXPECT_LT(near({30, -290, 0}), 4.0f);
    Engine::RunFor(1.0f);
    EXPECT_LT(near({30, -400, 0}), 0.01f) << "held at its end";
}
