#pragma once
#include <string>

#include "ui/Sprite.h"

// The named sprites of the game. Scene builders and data register them at start; an unknown name is
// logged (once) and answered with a placeholder, so a missing picture never stops a screen.
class SpriteRegistry {
public:
    static SpritePtr Register(const Sprite &sprite);
    static bool Has(const std::string &name);
    static SpritePtr Get(const std::string &name);
    // The stand-in for unknown names: a magenta square named "missing".
    static SpritePtr Placeholder();
    static void Clear();
};
