#pragma once
#include <array>

#include "engine/Ref.h"
#include "game/foundation/ModulesDelegate.h"

class GameObject;

// The menu switcher: exactly one of the eight top-level screens is shown.
class GeneralMenu : public ModulesDelegate {
public:
    // Main, premium shop, market, edit, reward, leaderboard, clan, profile.
    std::array<Ref<GameObject>, 8> screens;

    // Shows the player's own avatar.
    void Start() override;
    void SwitchUI(int index);
    // Back to the redirect scene, which starts the boot again.
    void ReloadGame();
};
