#pragma once
#include "engine/Component.h"

// One box of a circular scroll list, carrying the id of the item it shows.
class CarouselBox : public Component {
public:
    int itemId = 0;
};
