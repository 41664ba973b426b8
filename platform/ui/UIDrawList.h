#pragma once
#include <array>
#include <vector>

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "ui/Rect.h"

class Canvas;
class GameObject;
class Graphic;
class Image;
class Text;

// One graphic to draw, with everything the renderer needs already worked out.
struct UIDrawItem {
    Graphic *graphic = nullptr;
    Image *image = nullptr; // the graphic as an image, or nullptr
    Text *text = nullptr;   // the graphic as a label, or nullptr
    GameObject *gameObject = nullptr;
    Canvas *canvas = nullptr; // the sorting canvas it draws with
    int sortingOrder = 0;
    int depth = 0;                  // hierarchy depth below its sorting canvas
    std::array<Vector2, 4> corners; // pixels: bottom left, top left, top right, bottom right
    Rect screenRect;                // bounds of the corners
    float rotation = 0.0f;          // degrees about z on screen
    Color color;                    // colour x canvas group alpha x its control's tint
    bool clipped = false;           // clip is set by masks above it
    Rect clip;
    bool raycastBlocking = false; // raycastTarget, and the canvas groups above let rays through
};

// The UI in drawing order.
//
// Drawing order: canvases that sort on their own (root canvases, and nested ones with
// overrideSorting) by ascending sortingOrder, equal orders in hierarchy order; within one such canvas,
// its tree depth first in sibling order, a parent before its children, so later siblings draw on
// top. A nested canvas without overrideSorting draws in its parent's tree. Only active objects with
// enabled graphics and a RectTransform are listed (an alpha of 0 is still listed: it still catches
// rays). Ray casts walk this list from the end.
class UIDrawList {
public:
    std::vector<UIDrawItem> items;

    static UIDrawList Collect();
};
