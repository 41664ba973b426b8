#pragma once
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class CanvasGroup;

// A menu window that waits its turn. While one of the windows ahead of it is up, or while holdWhile says so
// (the menu's opening chain of news and rewards still running), it is drawn fully transparent and lets every
// touch through; its owners keep showing, hiding and filling it as they like, and it appears as it then
// stands once nothing is ahead of it. So only one window of the menu meets the player at a time.
class QueuedWindow : public Component {
public:
    std::vector<Ref<GameObject>> ahead;
    std::function<bool()> holdWhile;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    bool Held() const;

private:
    void Apply();
    Ref<CanvasGroup> group;
};
