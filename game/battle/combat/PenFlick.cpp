/*
 * Pure arithmetic for a flick, with no state of its own: a swipe becomes a jittered direction, and
 * the direction becomes three forces that differ in strength between players and bots.
 */
#include "PenFlick.h"

namespace {
// The push is tuned as one per frame at this rate; applying it per fixed step keeps pens frame-rate free.
constexpr float ReferenceFrameRate = 60.0f;
constexpr float ExtraGravityPerFrame = 19.0f;
constexpr float ReferenceStep = 0.02f;

bool Leaning(float angle) {
    // Angles run from 0 to 360, so a tilt of -10 degrees reads as 350 and counts as upright.
    return angle > 30.0f && angle < 330.0f;
}
} // namespace

bool PenFlick::LongEnough(Vector3 start, Vector3 end) {
    return Vector3::Distance(start, end) > MinSwipe;
}

float PenFlick::Error(int accuracy) {
    // Accuracy 80 gives 20 / 700, about 0.029; accuracy 100 gives no error.
    return static_cast<float>(100 - accuracy) / 700.0f;
}

Vector3 PenFlick::Direction(Team team, Vector3 &start, Vector3 &end, float jitterX, float jitterY) {
    if (team == Team::Red) {
        start = start + Vector3(jitterX, jitterY, 0);
        return start - end;
    }
    end = end + Vector3(jitterX, jitterY, 0);
    return end - start;
}

PenFlick::Forces PenFlick::PlayerForces(Vector3 v) {
    // The last force opposes the sideways part: v = (0.2, 0, 0.3) gives (200, 0, 300), (2, 0, 3)
    // and (-50, 0, 0).
    return {v * 1000.0f, v * 10.0f, Vector3(-v.x, 0, 0) * 250.0f};
}

PenFlick::Forces PenFlick::BotForces(Vector3 v) {
    return {v * 400.0f, v * 5.0f, Vector3(-v.x, 0, 0) * 125.0f};
}

bool PenFlick::Tipped(Quaternion rotation) {
    Vector3 e = rotation.eulerAngles();
    return Leaning(e.x) || Leaning(e.z);
}

Vector3 PenFlick::ExtraGravity() {
    // 19 * 60 * 0.02 = 22.8 downward.
    return {0, -ExtraGravityPerFrame * ReferenceFrameRate * ReferenceStep, 0};
}
