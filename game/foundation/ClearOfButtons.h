#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"

class RectTransform;

// A popup that only tells and must not hide what the player is to press. When it shows, and every
// `interval` seconds while it does, it takes the first of its places (anchor points in its parent) at which it
// covers no button a touch can reach there now, nor any of the shown `keepClear` elements; when every place
// covers something, the one that covers least. Its followers (buttons that go with it, such as a tour's next
// button, which live elsewhere in the hierarchy) are kept on `followerPlace` every frame. Its `text` spans the
// popup but for `textMargin` on each side, and leaves `followerRoom` more on its right while a follower is shown,
// so a text alone is centred on the popup.
class ClearOfButtons : public Component {
public:
    std::vector<Vector2> places;
    std::vector<Ref<RectTransform>> keepClear;
    std::vector<Ref<RectTransform>> followers;
    Ref<RectTransform> followerPlace;
    Ref<RectTransform> text;
    Vector2 textMargin;
    float followerRoom = 0.0f;
    float interval = 0.2f;

    void OnEnable() override;
    void LateUpdate() override;
    // Chooses the place now.
    void Place();

private:
    void Follow();
    float since = 0.0f;
};
