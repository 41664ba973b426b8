/*
 * Pairs a start point with a direction; GetPoint's distance is in world units only while direction
 * has length 1.
 */
#pragma once
#include "Vector3.h"

struct Ray {
    Vector3 origin;
    Vector3 direction; // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};
