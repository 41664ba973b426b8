#pragma once
#include <string>

#include "ui/Graphic.h"
#include "ui/Sprite.h"

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite tinted with color; filled images show only fillAmount of it (health bars, timers).
class Image : public Graphic {
public:
    SpritePtr sprite; // nullptr: a plain rectangle of color
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0; // 0: from the left / bottom / top for radial
    bool fillClockwise = true;
    bool preserveAspect = false;

    // The registered sprite of that name (a placeholder, logged, when there is none).
    void SetSprite(const std::string &name);
    float fillAmount() const { return fill; }
    // Held to 0..1; not-a-number counts as 0.
    void SetFillAmount(float amount);

private:
    float fill = 1.0f;
};
