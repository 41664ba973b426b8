#pragma once
#include "engine/Component.h"

// The redirect of the scene "loading": the consent screen until it has been answered, then the
// boot scene.
class loading : public Component {
public:
    void Start() override;
};
