#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class RectTransform;

// The items of the inventory cells' scroll list. It only holds them: the list scrolls by itself.
class ItemControllScrollLoop : public Component {
public:
    std::vector<Ref<RectTransform>> itemScroll;
};
