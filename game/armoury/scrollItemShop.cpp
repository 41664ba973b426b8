/*
 * Pages a row by moving a target: the arrows shift TargetPos and ctn together, and each physics
 * step draws the content nearer, so quick clicks add up.
 */
#include "game/armoury/scrollItemShop.h"

#include <algorithm>

#include "engine/Engine.h"
#include "game/armoury/ShopInfoPanel.h"
#include "ui/Animator.h"
#include "ui/RectTransform.h"

void scrollItemShop::FixedUpdate() {
    TranslateContent();
}

void scrollItemShop::Button_Left() {
    if (ctn <= 0) {
        ShopInfoPanel::Sound("11,0");
    } else {
        ShopInfoPanel::Sound("12,0");
        TargetPos = {TargetPos.x + shift_x, 0};
        --ctn;
    }
    if (btnL)
        btnL->Play("click", 0, 0.0f);
}

// The right end lets the content go two steps past the last full page, as the rows are laid out.
void scrollItemShop::Button_Right() {
    // With 6 items and 3 visible, steps are taken up to ctn 5, two past the last full page at 3.
    if (ctn > quantity_item - visible_item + 1) {
        ShopInfoPanel::Sound("11,0");
    } else {
        ShopInfoPanel::Sound("12,0");
        TargetPos = {TargetPos.x - shift_x, 0};
        ++ctn;
    }
    if (btnR)
        btnR->Play("click", 0, 0.0f);
}

void scrollItemShop::TranslateContent() {
    if (!shopContent)
        return;
    // The limit of 1 keeps a long step from overshooting the target.
    float t = std::clamp(Time::fixedDeltaTime * speed, 0.0f, 1.0f);
    Vector2 from = shopContent->anchoredPosition();
    shopContent->SetAnchoredPosition({from.x + (TargetPos.x - from.x) * t, from.y + (TargetPos.y - from.y) * t});
}
