#pragma once
#include "engine/Quaternion.h"
#include "engine/Vector3.h"
#include "game/battle/flow/BattleTypes.h"

// The arithmetic of a pen flick: which swipes count, the accuracy error, the flick direction, its wire
// form, the three pushes and the tip-over test.
class PenFlick {
public:
    // Forces of one flick for a flick direction v (height 0).
    struct Forces {
        Vector3 centre;  // a force at the centre of mass, for one physics step
        Vector3 impulse; // an impulse at "ForcePos"
        Vector3 second;  // a force at "ForcePos2", for one physics step
    };

    static constexpr float MinSwipe = 0.1f;       // screen heights; a swipe must be longer
    static constexpr float TouchBlockedAt = 5.0f; // seconds left in the phase from which a touch cannot flick
    static constexpr float TimeOut = 0.1f;        // seconds left at which a flicked pen's move ends
    static constexpr int DefaultAccuracy = 80;

    static bool LongEnough(Vector3 start, Vector3 end);
    // (100 - accuracy) / 700: the largest error of each moved screen coordinate.
    static float Error(int accuracy);
    // Moves the start (red) or end (blue, none) point by the jitter and returns the screen direction.
    static Vector3 Direction(Team team, Vector3 &start, Vector3 &end, float jitterX, float jitterY);
    // Screen x to world x, screen y to world z.
    static Vector3 WorldDirection(Vector3 screen) { return {screen.x, 0, screen.y}; }
    static Vector3 Encode(Vector3 v) { return {-v.x, -v.z, 0}; }
    static Vector3 Decode(Vector3 p) { return {-p.x, 0, -p.y}; }
    static Forces PlayerForces(Vector3 v);
    static Forces BotForces(Vector3 v);
    // Euler x, or else Euler z, strictly between 30 and 330 degrees.
    static bool Tipped(Quaternion rotation);
    // The downward push tuned as 19 for one 0.02 s step every frame at 60 frames a second, as the steady
    // force that gives the same push per second at any frame rate.
    static Vector3 ExtraGravity();
};
