#pragma once
#include "engine/Component.h"

// Quits the application when the back key (Escape) goes down.
class QuitOnEscapeOrBack : public Component {
public:
    void Update() override;
};
