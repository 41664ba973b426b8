#pragma once
#include <cstdint>

#include "Quaternion.h"
#include "Vector2.h"
#include "Vector3.h"

// The game's random source: one seeded stream per run, the same on every machine.
class Random {
public:
    static void InitState(uint64_t seed);
    // [min, max) for integers; max itself when max <= min.
    static int Range(int minInclusive, int maxExclusive);
    // [min, max] for floats.
    static float Range(float minInclusive, float maxInclusive);
    static float value(); // [0, 1]
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Quaternion rotation();

private:
    static uint64_t Next();
};
