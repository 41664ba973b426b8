/*
 * Builds the event mask from the listener counts at each call, so an event whose last listener is
 * removed passes on to handlers further up.
 */
#include "ui/EventTrigger.h"

unsigned EventTrigger::pointerEvents() const {
    unsigned mask = 0;
    const std::pair<const UIEvent<PointerEventData &> *, PointerEvent> lists[] = {
        {&onPointerDown, PointerDown},   {&onPointerUp, PointerUp},     {&onPointerClick, PointerClick},
        {&onPointerEnter, PointerEnter}, {&onPointerExit, PointerExit}, {&onBeginDrag, PointerBeginDrag},
        {&onDrag, PointerDrag},          {&onEndDrag, PointerEndDrag}};
    for (auto &[list, kind] : lists)
        if (list->listenerCount() > 0)
            mask |= kind;
    return mask;
}
