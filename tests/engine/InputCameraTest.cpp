/*
 * Checks how raw pointer and key events turn into per-frame touch phases and key states, and how
 * the main camera is chosen and maps between world and screen. The input tests post events, run a
 * frame and then query, so what they read is the state of the latest frame. The camera test runs
 * no frame at all: its answers must follow changes at once.
 */
#include <gtest/gtest.h>

#include "engine/EngineContext.h"

TEST(InputTouches, QuickTapIsSeenAsBeganThenEnded) {
    EngineContext ctx;
    // Press and release arrive before the same frame, yet the tap is spread over two: Began in the
    // first, Ended in the second, gone in the third.
    Input::PointerDown({100, 200});
    Input::PointerUp({100, 200});
    Engine::RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Engine::RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Engine::RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    LogCapture log;
    // An index past the last touch gives a touch in phase Ended and logs one error.
    EXPECT_EQ(Input::GetTouch(3).phase, TouchPhase::Ended);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(InputTouches, SwipeMovesWithDelta) {
    EngineContext ctx;
    Input::PointerDown({0, 0});
    Engine::RunFrames(1);
    // This second frame has no pointer event, so the touch turns from newly pressed to Stationary.
    Engine::RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::PointerMove({10, 30});
    Engine::RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 30));
}

TEST(InputTouches, KeyDownOnlyInItsFrame) {
    EngineContext ctx;
    Input::KeyDown(KeyCode::Escape);
    Engine::RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Engine::RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST(CameraProjection, WorldToScreenAndBack) {
    EngineContext ctx;
    Screen::SetResolution(1080, 1920);
    GameObject *go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    auto *cam = go->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    // Within one frame the answer follows a main camera that is switched off or goes.
    GameObject *other = GameObject::Create("Second Camera");
    other->tag = "MainCamera";
    auto *second = other->AddComponent<Camera>();
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // The first camera is still disabled, so with the second one going there is no main camera
    // left.
    Object::Destroy(other);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->SetEnabled(true);
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_NEAR(cam->aspect(), 0.5625f, 1e-5f);
    // A point straight ahead is in the middle of the screen.
    Vector3 s = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(s.x, 540.0f, 1e-3f);
    EXPECT_NEAR(s.y, 960.0f, 1e-3f);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
    // The top edge at 60 degrees vertical field of view: y = tan(30) * z.
    Vector3 top = cam->WorldToScreenPoint({0, std::tan(30.0f * Mathf::Deg2Rad) * 10.0f, 10});
    EXPECT_NEAR(top.y, 1920.0f, 0.01f);
    Vector3 p{2, -1, 7};
    Vector3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p));
    EXPECT_NEAR(Vector3::Distance(back, p), 0.0f, 1e-3f);
    // The camera stands unrotated at the origin, so the direction to p is p itself and can be
    // compared with the ray.
    Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(p));
    EXPECT_NEAR(Vector3::Angle(ray.direction, p), 0.0f, 0.05f);
    Screen::SetResolution(1080, 1920);
}
