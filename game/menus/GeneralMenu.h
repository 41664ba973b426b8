#pragma once
#include <array>

#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;

// The menu switcher: exactly one of the eight top-level screens is shown.
class GeneralMenu : public Component {
public:
    // Main, premium shop, market, edit, reward, leaderboard, clan, profile.
    std::array<Ref<GameObject>, 8> screens;

    void SwitchUI(int index);
    // Back to the redirect scene, which starts the boot again.
    void ReloadGame();
};
