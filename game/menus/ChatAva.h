#pragma once
#include "engine/Component.h"

// An image that shows the player's avatar.
class ChatAva : public Component {
public:
    void Start() override;
};
