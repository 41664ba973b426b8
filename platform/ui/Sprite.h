#pragma once
#include <memory>
#include <string>

#include "engine/Color.h"

enum class SpriteShape { Rectangle, RoundedRectangle, Circle, Triangle, Diamond };

// A picture described rather than loaded: a shape filled with a colour, an optional short label drawn on
// it (an icon's letter or symbol), and a natural size in pixels.
struct Sprite {
    std::string name;
    SpriteShape shape = SpriteShape::Rectangle;
    Color color = Color::white();
    float width = 64.0f;
    float height = 64.0f;
    float cornerRadius = 0.0f; // rounded rectangles
    std::string label;
};

using SpritePtr = std::shared_ptr<const Sprite>;
