/*
 * Queues raw pointer, key and text events and turns them into the per-frame state that the query
 * methods read. The feeding methods only append, so apart from Reset nothing a query returns
 * changes until NewFrame drains the queue. One touch, finger 0, also serves as mouse button 0. The
 * state is file-level and has no lock, so feeding, NewFrame and the queries have to run on one
 * thread.
 */
#include "Input.h"

#include <algorithm>
#include <deque>
#include <set>

#include "Log.h"

namespace {
enum class EventKind { Down, Move, Up, KeyDown, KeyUp, Text };
struct Event {
    EventKind kind;
    Vector2 position;
    KeyCode key = KeyCode::None;
    std::string text;
};

std::deque<Event> events;
bool touching = false;
Touch touch;
// Follows pointer events even while nothing is touching, so mousePosition also works between
// presses.
Vector2 lastPointer;
bool mouseDown = false, mouseUp = false;
// held lasts across frames until a KeyUp; the other two sets describe one frame and are emptied by
// NewFrame.
std::set<KeyCode> held, downThisFrame, upThisFrame;
std::string typed;
} // namespace

void Input::PointerDown(Vector2 p) {
    events.push_back({EventKind::Down, p, KeyCode::None, {}});
}
void Input::PointerMove(Vector2 p) {
    events.push_back({EventKind::Move, p, KeyCode::None, {}});
}
void Input::PointerUp(Vector2 p) {
    events.push_back({EventKind::Up, p, KeyCode::None, {}});
}
void Input::KeyDown(KeyCode k) {
    events.push_back({EventKind::KeyDown, {}, k, {}});
}
void Input::KeyUp(KeyCode k) {
    events.push_back({EventKind::KeyUp, {}, k, {}});
}
void Input::TypeText(const std::string &t) {
    events.push_back({EventKind::Text, {}, KeyCode::None, t});
}

void Input::NewFrame() {
    mouseDown = mouseUp = false;
    downThisFrame.clear();
    upThisFrame.clear();
    typed.clear();
    // An ended touch stays readable for one full frame. Dropping it before the queue is read lets
    // a waiting Down start a new touch in this same call.
    if (touching && (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled))
        touching = false;
    // Last frame's position, so the delta covers the whole frame however many moves are drained.
    Vector2 before = touch.position;
    bool phaseChanged = false;
    if (touching)
        touch.phase = TouchPhase::Stationary;
    while (!events.empty()) {
        Event &e = events.front();
        if (e.kind == EventKind::Down || e.kind == EventKind::Up) {
            // Breaking before pop_front keeps this event and everything behind it, keys and text
            // included, in order for the next call. Down, Up, Down queued together show as Began,
            // Ended, Began over three frames.
            if (phaseChanged)
                break; // the next change of phase shows next frame
            if (e.kind == EventKind::Down && !touching) {
                touching = true;
                touch = {0, e.position, {}, TouchPhase::Began};
                before = e.position;
                mouseDown = true;
            } else if (e.kind == EventKind::Up && touching) {
                touch.position = e.position;
                touch.phase = TouchPhase::Ended;
                mouseUp = true;
            }
            lastPointer = e.position;
            phaseChanged = true;
        } else if (e.kind == EventKind::Move) {
            lastPointer = e.position;
            if (touching && touch.phase != TouchPhase::Ended) {
                touch.position = e.position;
                // A touch that began this frame keeps Began even if it also moved, so its start is
                // not hidden.
                if (touch.phase == TouchPhase::Stationary)
                    touch.phase = TouchPhase::Moved;
            }
        } else if (e.kind == EventKind::KeyDown) {
            // Repeated KeyDown events for a key already held do not count as new presses.
            if (!held.count(e.key))
                downThisFrame.insert(e.key);
            held.insert(e.key);
        } else if (e.kind == EventKind::KeyUp) {
            // erase returns 0 for a key that was not held, so a stray release is not reported. A
            // key pressed and released within one frame lands in both frame sets but not in held.
            if (held.erase(e.key))
                upThisFrame.insert(e.key);
        } else {
            typed += e.text;
        }
        events.pop_front();
    }
    if (touching)
        touch.deltaPosition = touch.phase == TouchPhase::Began ? Vector2() : touch.position - before;
}

void Input::Reset() {
    events.clear();
    touching = mouseDown = mouseUp = false;
    touch = {};
    lastPointer = {};
    held.clear();
    downThisFrame.clear();
    upThisFrame.clear();
    typed.clear();
}

int Input::touchCount() {
    return touching ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        Log::Error("Touch index " + std::to_string(index) + " is out of range (" + std::to_string(touchCount()) +
                   " touches)");
        return {0, {}, {}, TouchPhase::Ended};
    }
    return touch;
}

bool Input::GetKeyDown(KeyCode key) {
    return downThisFrame.count(key) > 0;
}
bool Input::GetKey(KeyCode key) {
    return held.count(key) > 0;
}
bool Input::GetKeyUp(KeyCode key) {
    return upThisFrame.count(key) > 0;
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && mouseDown;
}
bool Input::GetMouseButton(int button) {
    // On the release frame the touch still exists as Ended, so this is false while
    // GetMouseButtonUp is true.
    return button == 0 && touching && touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && mouseUp;
}
bool Input::anyKeyDown() {
    return !downThisFrame.empty() || mouseDown;
}
Vector3 Input::mousePosition() {
    return Vector3(lastPointer.x, lastPointer.y, 0.0f);
}
std::string Input::inputString() {
    return typed;
}
