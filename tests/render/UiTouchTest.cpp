#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "render/WindowMapping.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/UIRaycaster.h"

namespace {
// A window half the size of its drawable (a double-density screen), with a button in the lower right.
class UiTouchTest : public ::testing::Test {
protected:
    UiTouchTest() {
        mapping.SetSizes(540, 960, 1080, 1920);
        Screen::SetResolution(mapping.pixelWidth(), mapping.pixelHeight());
        RectTransform *canvas = RectTransform::Create("Canvas");
        canvas->gameObject()->AddComponent<Canvas>();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        RectTransform *rt = RectTransform::Create("Fire", canvas->transform());
        rt->SetAnchors(Vector2::zero(), Vector2::zero());
        rt->SetPivot(Vector2::zero());
        rt->SetSizeDelta({300, 200});
        rt->SetAnchoredPosition({700, 100}); // pixels 700..1000 x 100..300 from the bottom left
        rt->gameObject()->AddComponent<Image>();
        button = rt->gameObject()->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        Engine::RunFrames(1);
    }

    void Click(float windowX, float windowY) {
        Input::PointerDown(mapping.ToEngine(windowX, windowY));
        Input::PointerUp(mapping.ToEngine(windowX, windowY));
        Engine::RunFrames(3);
    }

    EngineContext ctx;
    WindowMapping mapping;
    Button *button = nullptr;
    int clicks = 0;
};
} // namespace

TEST_F(UiTouchTest, AMouseClickReachesTheElementUnderIt) {
    // Window points (from the top left, half scale) over the button and beside it.
    EXPECT_EQ(UIRaycaster::Raycast(mapping.ToEngine(425, 860)).gameObject, button->gameObject());
    EXPECT_EQ(UIRaycaster::Raycast(mapping.ToEngine(425, 700)).gameObject, nullptr);
    EXPECT_EQ(UIRaycaster::Raycast(mapping.ToEngine(200, 860)).gameObject, nullptr);

    Click(425, 860);
    EXPECT_EQ(clicks, 1);
    // Without the y flip this point would be over the button.
    Click(425, 100);
    EXPECT_EQ(clicks, 1);
}
