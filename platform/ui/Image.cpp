/*
 * Sets an image's sprite by name and its fill amount.
 */
#include "ui/Image.h"

#include <cmath>

#include "ui/SpriteRegistry.h"

void Image::SetSprite(const std::string &name) {
    sprite = SpriteRegistry::Get(name);
}

void Image::SetFillAmount(float amount) {
    // NaN fails every ordering comparison, so it is caught before the clamp.
    fill = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}
