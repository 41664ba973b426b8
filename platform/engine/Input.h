#pragma once
#include <string>
#include <vector>

#include "Vector2.h"
#include "Vector3.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;      // pixels, origin bottom left
    Vector2 deltaPosition; // since last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None,
    Escape,
    Return,
    Backspace,
    Delete,
    Tab,
    Space,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Home,
    End
};

// Touches and keys as the game sees them this frame. The window (or a test) feeds pointer and key
// events; the frame loop turns them into touch phases at the start of each frame, one change of
// phase per frame so that a quick tap is still seen as began, then ended.
class Input {
public:
    static int touchCount();
    // Out of range: logged, and an ended touch at the origin is returned.
    static Touch GetTouch(int index);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Some key or the mouse button went down this frame.
    static bool anyKeyDown();
    static Vector3 mousePosition();
    // Text typed this frame.
    static std::string inputString();

    // Feeding, from the window or tests. Positions in pixels, origin bottom left.
    static void PointerDown(Vector2 position);
    static void PointerMove(Vector2 position);
    static void PointerUp(Vector2 position);
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void TypeText(const std::string &text);

    // Frame loop.
    static void NewFrame();
    static void Reset();
};
