/*
 * Turns the object each fixed step by rotVector times speed times Time::deltaTime.
 */
#include "game/menus/RotateTankUI.h"

#include "engine/Time.h"
#include "engine/Transform.h"

void RotateTankUI::FixedUpdate() {
    transform()->Rotate(rotVector * (Time::deltaTime * speed));
}
