#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

// Presses scene elements the way a player does: a touch at the centre of the element's rectangle on the
// screen, down on one frame and up on a later one, through the engine's input. Whatever lies on top at that
// point takes the touch, so a covered, hidden or disabled element behaves as it does on screen.
namespace tap {

// The object at a slash path. The first name is a root object of the scene; when no root object has that
// name, the path is looked up under every root canvas instead. Inactive objects are found too: a test may
// tap where a hidden element would be.
inline GameObject *Find(const std::string &path) {
    if (path.empty())
        return nullptr;
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    GameObject *found = nullptr;
    World::Get().VisitHierarchy(
        [&](GameObject *go) {
            if (go->transform()->parent() || go->name != rootName || go->IsDestroying())
                return true;
            Transform *t = rest.empty() ? go->transform() : go->transform()->Find(rest);
            found = t ? t->gameObject() : nullptr;
            return found == nullptr;
        },
        true);
    if (found)
        return found;
    World::Get().VisitHierarchy(
        [&](GameObject *go) {
            if (go->transform()->parent() || go->IsDestroying())
                return true;
            Canvas *canvas = go->GetComponent<Canvas>();
            if (!canvas)
                return true;
            Transform *t = go->transform()->Find(path);
            found = t ? t->gameObject() : nullptr;
            return found == nullptr;
        },
        true);
    return found;
}

// A touch at a screen point (pixels, origin bottom left): down, one frame, up, then `framesAfter` frames
// so that the press and what it started have run.
inline void At(Vector2 point, int framesAfter = 2) {
    Input::PointerDown(point);
    Engine::RunFrames(1);
    Input::PointerUp(point);
    Engine::RunFrames(1 + framesAfter);
}

// The centre of the element's rectangle on the screen, as it was last laid out.
inline Vector2 CentreOf(const GameObject *element) {
    RectTransform *rect = element->GetComponent<RectTransform>();
    return rect ? rect->ScreenRect().center() : Vector2{};
}

// Taps the element; a test failure and false when it has no rectangle on the screen.
inline bool On(GameObject *element, int framesAfter = 2) {
    if (!element || !element->GetComponent<RectTransform>()) {
        ADD_FAILURE() << "tap: no element with a rectangle" << (element ? " at " + element->name : "");
        return false;
    }
    // A frame first, so the canvases have laid out whatever the test changed.
    Engine::RunFrames(1);
    At(CentreOf(element), framesAfter);
    return true;
}

// Taps the element at the path (see Find); a test failure and false when the path names nothing.
inline bool On(const std::string &path, int framesAfter = 2) {
    GameObject *element = Find(path);
    if (!element) {
        ADD_FAILURE() << "tap: nothing at \"" << path << "\"";
        return false;
    }
    return On(element, framesAfter);
}

} // namespace tap
