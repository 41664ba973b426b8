#pragma once
#include <vector>

#include "WorldProjector.h"
#include "ui/Sprite.h"
#include "ui/UIDrawList.h"

// The filled triangles of an image in the draw list, in screen pixels: its sprite's shape (a plain
// rectangle without one) fitted to the element's corners, turned with it, kept to the sprite's aspect
// when asked, and cut to the fill amount of a filled image. The fill colour is the sprite's colour times
// the item's.
class ImageGeometry {
public:
    static std::vector<ScreenTriangle> Triangles(const UIDrawItem &item);
    // The convex outline of the shape in the unit square (0,0 bottom left), counter-clockwise.
    static std::vector<Vector2> Outline(const Sprite *sprite, float widthPixels, float heightPixels);
};
