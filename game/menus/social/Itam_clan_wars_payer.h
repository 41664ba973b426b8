#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"

class ClanMenu;
class RectTransform;
class WindowsOverMenu;

// A row of the clan-war player list. A row of one's own side offers the fight; once the fight is set its
// sliding part opens, and a row of the enemy side then opens the player card window.
class Itam_clan_wars_payer : public Component {
public:
    bool isMain = false;
    bool isEnemy = false;
    Ref<RectTransform> retractable;
    float speed = 5.0f;
    bool b_transform = false;
    Vector2 targerPos{0, 0};

    ClanMenu *ClanUICS();
    WindowsOverMenu *OverMenu();

    void FixedUpdate() override;
    void SelectMain();
    void GetMeYoTheFight();
    void SelectBTN_On();
    void SelectBTN_Off();
    void InfoPlayerEnemyClan();

private:
    void Slide(bool state);
    // Shows one of the shared buttons beside this row, bound to this row alone.
    void PlaceButton(GameObject *button, void (Itam_clan_wars_payer::*action)());

    Ref<ClanMenu> m_ClanMenu;
    Ref<WindowsOverMenu> m_WindowsOverMenu;
};
