#include "game/foundation/QueuedWindow.h"

#include "engine/GameObject.h"
#include "ui/CanvasGroup.h"

void QueuedWindow::Awake() {
    group = GetComponent<CanvasGroup>();
    if (!group)
        group = gameObject()->AddComponent<CanvasGroup>();
}

// On being shown as well as every frame, so a window shown behind another never flashes for a frame.
void QueuedWindow::OnEnable() {
    Apply();
}

void QueuedWindow::LateUpdate() {
    Apply();
}

bool QueuedWindow::Held() const {
    if (holdWhile && holdWhile())
        return true;
    for (const Ref<GameObject> &window : ahead)
        if (window && window->activeInHierarchy())
            return true;
    return false;
}

void QueuedWindow::Apply() {
    CanvasGroup *g = group.get();
    if (!g)
        return;
    bool held = Held();
    g->alpha = held ? 0.0f : 1.0f;
    g->interactable = !held;
    g->blocksRaycasts = !held;
}
