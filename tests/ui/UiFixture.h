#pragma once
#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

// A clean engine with a 1080x1920 screen, one root canvas and an event system.
class UiFixture : public ::testing::Test {
public:
    UiFixture() {
        Screen::SetResolution(1080, 1920);
        canvasRect = RectTransform::Create("Canvas");
        canvas = canvasRect->gameObject()->AddComponent<Canvas>();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    ~UiFixture() override { Screen::SetResolution(1080, 1920); }

    // An image element placed by its bottom-left corner, in canvas units.
    static Image *Box(const std::string &name, Transform *parent, Rect r) {
        RectTransform *rt = RectTransform::Create(name, parent);
        rt->SetAnchors(Vector2::zero(), Vector2::zero());
        rt->SetPivot(Vector2::zero());
        rt->SetSizeDelta(r.size());
        rt->SetAnchoredPosition(r.min());
        return rt->gameObject()->AddComponent<Image>();
    }

protected:
    static void Tap(Vector2 p, Vector2 release) {
        Input::PointerDown(p);
        Input::PointerUp(release);
        Engine::RunFrames(3);
    }

    EngineContext ctx;
    RectTransform *canvasRect = nullptr;
    Canvas *canvas = nullptr;
};
