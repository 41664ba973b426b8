#pragma once
#include "engine/Vector2.h"
#include "engine/Vector3.h"

class GameObject;
class Transform;

// Placement of the overlays that follow a world point on the screen canvas named "Canvas".
class ScreenOverlay {
public:
    // Moves go under "Canvas" (keeping its world placement), first among its siblings so the screen's own
    // elements draw over it, at scale 1. Without such an object go stays where it is.
    static void AttachToCanvas(GameObject *go);
    // The main camera's screen point of a world point, in pixels (origin bottom left); the camera-less
    // fallback puts everything off the screen.
    static Vector3 WorldToScreen(Vector3 world);
    // Puts t at a screen point in pixels, through the canvas it is under.
    static void PlaceAt(Transform *t, Vector2 pixels);
    // The screen point t is shown at, in pixels.
    static Vector2 ScreenPointOf(const Transform *t);
};
