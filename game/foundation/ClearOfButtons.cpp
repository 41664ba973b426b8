/*
 * Scores each candidate place by the screen area of reachable buttons and protected elements that
 * the popup would overlap there, and moves the popup to the best one. Place does this on enabling
 * and then at each interval, gathering the rectangles afresh because the screen may have changed.
 * Follow runs after it and also on every LateUpdate, to line the followers and the text up with
 * the popup.
 */
#include "game/foundation/ClearOfButtons.h"

#include <algorithm>
#include <limits>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"
#include "ui/UIDrawList.h"

namespace {
// Climbs the parents from go, which counts as within itself; a null go is within nothing.
bool Within(const GameObject *go, const GameObject *root) {
    for (Transform *t = go ? go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == root)
            return true;
    return false;
}

float Area(const Rect &r) {
    return r.width * r.height;
}
} // namespace

void ClearOfButtons::OnEnable() {
    since = 0.0f;
    Place();
}

void ClearOfButtons::LateUpdate() {
    // Unscaled time keeps the checks going while the game's time scale is zero.
    since += Time::unscaledDeltaTime;
    if (since >= interval) {
        since = 0.0f;
        Place();
    }
    Follow();
}

void ClearOfButtons::Place() {
    RectTransform *self = RectTransform::Of(gameObject());
    Transform *parent = transform()->parent();
    RectTransform *area = parent ? RectTransform::Of(parent->gameObject()) : nullptr;
    if (!self || !area || places.empty())
        return;
    auto follows = [&](const GameObject *go) {
        return std::any_of(followers.begin(), followers.end(),
                           [go](const Ref<RectTransform> &f) { return f && Within(go, f->gameObject()); });
    };
    // What a touch reaches now: a button whose middle is topmost under the rays there.
    UIDrawList list = UIDrawList::Collect();
    std::vector<Rect> clear;
    for (Button *button : FindObjectsOfType<Button>()) {
        GameObject *go = button->gameObject();
        RectTransform *rt = RectTransform::Of(go);
        // The popup's own buttons and its followers move along with it, so counting them would
        // make its present place look occupied.
        if (!rt || Within(go, gameObject()) || follows(go))
            continue;
        Rect rect = rt->ScreenRect();
        Vector2 middle = rect.center();
        // Walked from the end, where the topmost items are. The first ray-blocking item under the
        // middle decides: if it is the button or a child of it, the button is reachable, otherwise
        // something covers it.
        for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) {
            if (!it->raycastBlocking || (it->clipped && !it->clip.Contains(middle)) || !it->screenRect.Contains(middle))
                continue;
            if (Within(it->gameObject, go))
                clear.push_back(rect);
            break;
        }
    }
    for (const Ref<RectTransform> &element : keepClear)
        if (element && element->gameObject()->activeInHierarchy())
            clear.push_back(element->ScreenRect());

    Rect bounds = area->ScreenRect();
    Vector2 size = self->ScreenRect().size();
    Vector2 best = places.front();
    float least = std::numeric_limits<float>::max();
    for (Vector2 place : places) {
        // A place is a fraction of the parent: in an 800 by 600 parent at the origin, (0.25, 0.5)
        // gives the centre (200, 300), and a 200 by 100 popup would start at (100, 250).
        Vector2 centre = bounds.min() + Vector2{place.x * bounds.width, place.y * bounds.height};
        Rect candidate{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
        float covered = 0.0f;
        for (const Rect &r : clear)
            covered += Area(candidate.Intersect(r));
        // The strict comparison keeps the earlier place on a tie, so the order of the list is the
        // order of preference.
        if (covered < least) {
            least = covered;
            best = place;
        }
        if (covered <= 0.0f)
            break;
    }
    self->SetAnchors(best, best);
    self->SetAnchoredPosition({0, 0});
    self->LayoutTree();
    Follow();
}

void ClearOfButtons::Follow() {
    bool followed = false;
    for (const Ref<RectTransform> &follower : followers)
        if (follower && follower->gameObject()->activeInHierarchy()) {
            followed = true;
            if (followerPlace)
                follower->transform()->SetPosition(followerPlace->transform()->position());
        }
    if (RectTransform *t = text.get()) {
        float room = followed ? followerRoom : 0.0f;
        t->SetAnchors({0, 0}, {1, 1});
        // With a margin of 10 and a room of 40 the text is 60 narrower than the popup and shifted
        // 20 to the left, which leaves 10 on the left and 50 on the right for a centred pivot.
        t->SetSizeDelta({-2.0f * textMargin.x - room, -2.0f * textMargin.y});
        t->SetAnchoredPosition({-0.5f * room, 0});
    }
}
