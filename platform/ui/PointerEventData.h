#pragma once
#include "engine/Vector2.h"

class GameObject;

// One pointer's state as the event system hands it to handlers. Positions are screen pixels.
struct PointerEventData {
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;                      // since the last event
    GameObject *pointerPress = nullptr; // the object that took the press
    GameObject *pointerEnter = nullptr; // the object under the pointer
    GameObject *pointerDrag = nullptr;  // the object taking the drag
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};
