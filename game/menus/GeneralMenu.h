#pragma once
#include <array>
#include <vector>

#include "engine/Ref.h"
#include "game/foundation/ModulesDelegate.h"

class EditMenu;
class GameObject;
class PencilAndTankEdit;

// The menu switcher: exactly one of the eight top-level screens is shown. It also opens the screens that
// need a load first, keeps the rewarded-video buttons usable only while a video is ready, and reloads the
// game on request.
class GeneralMenu : public ModulesDelegate {
public:
    // Main, premium shop, market, edit, reward, leaderboard, clan, profile: the order of SwitchUI.
    std::array<Ref<GameObject>, 8> screens;
    Ref<GameObject> &GeneralUI = screens[0];
    Ref<GameObject> &ShopUI = screens[1];
    Ref<GameObject> &MarketUI = screens[2];
    Ref<GameObject> &EditUI = screens[3];
    Ref<GameObject> &RewardUI = screens[4];
    Ref<GameObject> &LiderbordUI = screens[5];
    Ref<GameObject> &ClanUI = screens[6];
    Ref<GameObject> &ProfilUI = screens[7];

    // The pen editor, when the scene has one; the video offer follows its displayed pen.
    Ref<PencilAndTankEdit> PencilAndTankEditClass;
    // Children 1 and 2 of MarketUI, taken at start.
    Ref<GameObject> market_grid;
    Ref<GameObject> chose_grid;
    // The menus' rewarded-video buttons; entry 0 unlocks pen 1. spinerAdsBtn runs parallel to it.
    std::vector<Ref<GameObject>> adsBTN;
    std::vector<Ref<GameObject>> spinerAdsBtn;

    // Shows the player's own avatar and takes the market's grids.
    void Start() override;
    void FixedUpdate() override;

    // The edit screen controller: the cached one while it lives, else the scene's.
    EditMenu *EditMenuCS();

    void SwitchUI(int index);
    void StateShopUI(bool state);
    void StateMarketUI(bool state);
    void StateEditUI(bool state);
    void StateRewardUI(bool state);
    void StateLiderorddUI(bool state);
    void StateClandUI(bool state);
    void StateProfilUI(bool state);
    // Back to the redirect scene, which starts the boot again.
    void ReloadGame();

    // One pass over the video buttons with the ads service's answer to "is a video loaded".
    void IsLoadetADS(bool loaded);

private:
    Ref<EditMenu> m_EditMenu;
};
