/*
 * Polls the first touch, or the mouse position when nothing touches the screen, and turns it into
 * calls on PointerHandler components. A touch runs through Press, Move and Release, which share
 * one PointerEventData and the handlers picked at press time; Hover keeps enter and exit paired
 * alongside. Targets are held as Refs and checked again at each Send, so one that is null or
 * disabled by then is skipped.
 */
#include "ui/EventSystem.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "ui/UIRaycaster.h"

namespace {
Component *AsComponent(PointerHandler *h) {
    return dynamic_cast<Component *>(h);
}
} // namespace

// A disabled system stays registered as the instance but is reported as nullptr, so callers must
// check the result.
EventSystem *EventSystem::current() {
    return instance && instance->isActiveAndEnabled() ? instance : nullptr;
}

void EventSystem::Awake() {
    // The first system to wake wins; a later one leaves instance alone and its Update returns at
    // once.
    if (!instance)
        instance = this;
}

void EventSystem::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

// Drops a gesture under way without sending an up or end-drag event. With pressing cleared, later
// Moved or Ended phases are ignored until a new touch begins.
void EventSystem::OnDisable() {
    pressing = false;
    pressHandler = clickHandler = dragHandler = nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
    return overObject.get() != nullptr;
}

// Within one object the first matching component wins. owner is written only on success, so a
// caller's initial nullptr survives a failed search.
PointerHandler *EventSystem::FindHandler(GameObject *go, PointerEvent kind, GameObject **owner) {
    for (Transform *t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto &c : t->gameObject()->Components()) {
            auto *h = dynamic_cast<PointerHandler *>(c.get());
            if (h && c->isActiveAndEnabled() && !c->IsDestroying() && (h->pointerEvents() & kind)) {
                if (owner)
                    *owner = t->gameObject();
                return h;
            }
        }
    }
    return nullptr;
}

template <class F> void EventSystem::Send(const Ref<Component> &target, F call) {
    if (Component *c = target.get())
        if (auto *h = dynamic_cast<PointerHandler *>(c); h && c->isActiveAndEnabled())
            call(*h);
}

void EventSystem::Update() {
    if (instance != this)
        return;
    if (Input::touchCount() == 0) {
        Vector2 pointer(Input::mousePosition().x, Input::mousePosition().y);
        // The ray cast is skipped while the mouse rests: it runs for the first mouse frame and
        // then whenever the position changes.
        if (!pressing && (!hoverKnown || pointer != hoverPoint)) {
            Hover(UIRaycaster::Raycast(pointer).gameObject);
            hoverKnown = true;
            hoverPoint = pointer;
        }
        return;
    }
    // Forces a fresh lookup once the touch is gone, even if the mouse position is the same as
    // before it.
    hoverKnown = false;
    Touch t = Input::GetTouch(0);
    switch (t.phase) {
    case TouchPhase::Began:
        Press(t.position);
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        if (pressing)
            Move(t.position);
        break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        if (pressing) {
            // The last position goes through Move first, so a touch ending 12 pixels from its
            // start with a threshold of 10 still begins its drag before Release ends it.
            Move(t.position);
            Release(t.position, t.phase == TouchPhase::Canceled);
        }
        break;
    }
}

void EventSystem::Hover(GameObject *over) {
    overObject = over;
    PointerHandler *h = FindHandler(over, PointerEnter);
    Component *c = h ? AsComponent(h) : nullptr;
    // Handlers are compared, not objects, so moving between two children of the same handler sends
    // neither exit nor enter.
    if (c == enterHandler.get())
        return;
    data.pointerEnter = over;
    Send(enterHandler, [&](PointerHandler &old) { old.OnPointerExit(data); });
    enterHandler = c;
    Send(enterHandler, [&](PointerHandler &now) { now.OnPointerEnter(data); });
}

void EventSystem::Press(Vector2 p) {
    GameObject *hit = UIRaycaster::Raycast(p).gameObject;
    Hover(hit);
    data = PointerEventData{};
    data.position = data.pressPosition = p;
    data.pointerEnter = hit;
    data.eligibleForClick = true;
    pressing = true;

    GameObject *pressObj = nullptr;
    PointerHandler *down = FindHandler(hit, PointerDown, &pressObj);
    if (!down)
        down = FindHandler(hit, PointerClick, &pressObj);
    // Looked up apart from the press handler, as the nearest PointerClick handler may sit on a
    // different object than the nearest PointerDown handler.
    PointerHandler *click = FindHandler(hit, PointerClick);
    GameObject *dragObj = nullptr;
    PointerHandler *drag = FindHandler(hit, PointerDrag, &dragObj);
    pressHandler = down ? AsComponent(down) : nullptr;
    clickHandler = click ? AsComponent(click) : nullptr;
    dragHandler = drag ? AsComponent(drag) : nullptr;
    data.pointerPress = pressObj;
    data.pointerDrag = dragObj;

    // A press that finds no handler leaves pressObj null and so clears the selection.
    if (selected.get() != pressObj)
        selected = pressObj;
    Send(pressHandler, [&](PointerHandler &h) { h.OnPointerDown(data); });
}

void EventSystem::Move(Vector2 p) {
    data.delta = p - data.position;
    data.position = p;
    if (!dragHandler)
        return;
    if (!data.dragging && Vector2::Distance(p, data.pressPosition) >= dragThreshold) {
        data.dragging = true;
        // When press and drag belong to the same object both carry on, and a release over it can
        // still click.
        if (data.pointerPress != data.pointerDrag) {
            // The drag takes the gesture: the press ends without a click.
            Send(pressHandler, [&](PointerHandler &h) { h.OnPointerUp(data); });
            // Cleared so that Release does not send a second OnPointerUp.
            pressHandler = nullptr;
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
        }
        Send(dragHandler, [&](PointerHandler &h) { h.OnBeginDrag(data); });
    }
    // The move that crosses the threshold sends OnBeginDrag and then OnDrag; its delta counts from
    // the previous position, not from the press.
    if (data.dragging && data.delta.sqrMagnitude() > 0.0f)
        Send(dragHandler, [&](PointerHandler &h) { h.OnDrag(data); });
}

void EventSystem::Release(Vector2 p, bool canceled) {
    GameObject *hit = UIRaycaster::Raycast(p).gameObject;
    data.pointerEnter = hit;
    // The up event goes out wherever the touch ends and also when it is canceled; only the click
    // depends on the place. The order is up, click, end of drag.
    Send(pressHandler, [&](PointerHandler &h) { h.OnPointerUp(data); });
    PointerHandler *click = FindHandler(hit, PointerClick);
    if (!canceled && data.eligibleForClick && click && AsComponent(click) == clickHandler.get()) {
        data.clickCount = 1;
        Send(clickHandler, [&](PointerHandler &h) { h.OnPointerClick(data); });
    }
    if (data.dragging)
        Send(dragHandler, [&](PointerHandler &h) { h.OnEndDrag(data); });
    pressing = false;
    pressHandler = clickHandler = dragHandler = nullptr;
    data.dragging = false;
    Hover(hit);
}
