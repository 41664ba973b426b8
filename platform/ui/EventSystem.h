#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"
#include "ui/PointerEventData.h"
#include "ui/PointerHandler.h"

class GameObject;

// Turns the engine's touch (or mouse) into UI pointer events, once per frame in its Update:
// a press goes to the nearest handler of PointerDown (else of PointerClick) above the topmost element
// under the pointer, and becomes that object's selection; the release sends PointerUp to it and
// PointerClick when it ends over the same click handler. Moving past dragThreshold pixels starts a
// drag on the nearest drag handler; a drag taken by another object than the press cancels the click.
// Enter and exit follow the element under the pointer.
class EventSystem : public Component {
public:
    float dragThreshold = 10.0f; // pixels

    // The enabled event system of the scene, or nullptr.
    static EventSystem *current();

    GameObject *currentSelectedGameObject() const { return selected.get(); }
    void SetSelectedGameObject(GameObject *go) { selected = go; }
    // True while the pointer is over a UI element that catches rays.
    bool IsPointerOverGameObject() const;

    // The nearest enabled handler of kind from go up through its parents.
    static PointerHandler *FindHandler(GameObject *go, PointerEvent kind, GameObject **owner = nullptr);

    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void Update() override;

private:
    void Press(Vector2 p);
    void Move(Vector2 p);
    void Release(Vector2 p, bool canceled);
    void Hover(GameObject *over);
    template <class F> void Send(const Ref<Component> &target, F call);

    static inline EventSystem *instance = nullptr;
    PointerEventData data;
    bool pressing = false;
    // Hover is looked up again only when the pointer moves: a ray cast walks the whole UI.
    bool hoverKnown = false;
    Vector2 hoverPoint;
    Ref<GameObject> selected;
    Ref<Component> pressHandler, clickHandler, dragHandler, enterHandler;
    Ref<GameObject> overObject;
};
