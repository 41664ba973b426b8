/*
 * Checks how a camera shake grows, fades and overlaps with another, and for how long a key press
 * is reported. The scene struct hangs a shaken camera under a parent rig; the tests start shakes,
 * step the engine by frames or seconds, and measure how far the camera has strayed from its
 * resting place. Input is posted before a frame is run, because the queries see it once that frame
 * has taken it in.
 */
#include <gtest/gtest.h>

#include "engine/CameraShaker.h"
#include "engine/EngineContext.h"

namespace {
struct ShakeScene {
    // Declared first, so the engine exists before the initialisers below create objects in it, and
    // is torn down last.
    EngineContext ctx{3};
    GameObject *rig = GameObject::Create("rig");
    GameObject *camera = GameObject::Create("camera", rig->transform());
    CameraShaker *shaker = nullptr;

    ShakeScene() {
        camera->tag = "MainCamera";
        camera->AddComponent<Camera>();
        camera->transform()->SetLocalPosition({0, 1, -2});
        shaker = camera->AddComponent<CameraShaker>();
        Engine::RunFrames(1);
    }
    // Measured in local space, so a move of the rig adds nothing to it.
    float Offset() const { return (camera->transform()->localPosition() - Vector3(0, 1, -2)).magnitude(); }
};
} // namespace

// A shake moves the camera off its resting place while it lasts, strongest once faded in, and leaves it
// exactly where it was; the parent's moves are not the shaker's business.
TEST(CameraShake, FadesInThenOutAndReturnsToRest) {
    ShakeScene s;
    EXPECT_EQ(CameraShaker::Main(), s.shaker);
    s.shaker->ShakeOnce(3, 6, 1.0f, 0.1f);
    EXPECT_EQ(s.shaker->ShakeCount(), 1);
    float early = 0, peak = 0;
    // 66 frames of 1/60 s make 1.1 s: the 1.0 s fade-in plus the 0.1 s fade-out. The first 6
    // frames feed early, the rest peak.
    for (int frame = 0; frame < 66; ++frame) {
        Engine::RunFrames(1);
        (frame < 6 ? early : peak) = std::max(frame < 6 ? early : peak, s.Offset());
    }
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(early, peak * 0.5f) << "it fades in";
    // At most 0.45 on each axis gives a diagonal of about 0.78.
    EXPECT_LE(peak, 3 * 0.15f * std::sqrt(3.0f) + 1e-4f) << "within magnitude x influence on each axis";
    EXPECT_NE(s.shaker->RotationOffset(), Vector3::zero());
    Engine::RunFor(0.2f);
    EXPECT_EQ(s.shaker->ShakeCount(), 0);
    EXPECT_EQ(s.camera->transform()->localPosition(), Vector3(0, 1, -2));
    EXPECT_EQ(s.camera->transform()->localRotation(), Quaternion::identity());
    s.rig->transform()->SetPosition({5, 0, 5});
    Engine::RunFrames(2);
    EXPECT_EQ(s.camera->transform()->localPosition(), Vector3(0, 1, -2));
}

// Without a fade-in a shake starts at full strength; overlapping shakes each run their own course.
TEST(CameraShake, ShakesOverlapAndEndEachInTheirTime) {
    ShakeScene s;
    s.shaker->ShakeOnce(2, 5, 0.0f, 0.3f);
    Engine::RunFrames(1);
    EXPECT_GT(s.Offset(), 0.0f);
    s.shaker->ShakeOnce(2, 5, 0.4f, 0.1f);
    // The first shake lasts 0.3 s and is now about 0.47 s old; the second lasts 0.4 + 0.1 = 0.5 s
    // and is 0.45 s old, so one remains.
    Engine::RunFor(0.45f);
    EXPECT_EQ(s.shaker->ShakeCount(), 1) << "the first has faded out";
    Engine::RunFor(0.2f);
    EXPECT_EQ(s.shaker->ShakeCount(), 0);
    EXPECT_EQ(s.camera->transform()->localPosition(), Vector3(0, 1, -2));
}

TEST(CameraShake, NoShakerOnTheMainCameraIsNone) {
    EngineContext ctx;
    GameObject *camera = GameObject::Create("camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
    EXPECT_EQ(CameraShaker::Main(), nullptr);
}

TEST(InputKeys, AnyKeyDownSeesKeysAndTheButtonOnTheirFrameOnly) {
    EngineContext ctx;
    Engine::RunFrames(1);
    EXPECT_FALSE(Input::anyKeyDown());
    Input::KeyDown(KeyCode::Space);
    Engine::RunFrames(1);
    EXPECT_TRUE(Input::anyKeyDown());
    Engine::RunFrames(1);
    EXPECT_FALSE(Input::anyKeyDown()) << "held is not down";
    Input::KeyUp(KeyCode::Space);
    Input::PointerDown({10, 10});
    Engine::RunFrames(1);
    EXPECT_TRUE(Input::anyKeyDown());
    Input::PointerUp({10, 10});
}
