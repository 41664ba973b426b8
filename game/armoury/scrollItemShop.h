#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"

class Animator;
class RectTransform;

// The arrow pager of a row of shop offers: each arrow moves the target one step and the content eases
// towards it in the physics steps. The profile screen's region chooser reads ctn as the chosen entry.
class scrollItemShop : public Component {
public:
    Ref<RectTransform> shopContent;
    Vector2 TargetPos{0, 0};
    float speed = 10.0f;
    float shift_x = 300.0f; // the width of one step
    int quantity_item = 0;
    int visible_item = 0;
    int ctn = 0; // steps taken to the right
    Ref<Animator> btnL, btnR;

    void FixedUpdate() override;

    void Button_Left();
    void Button_Right();
    void TranslateContent();
};
