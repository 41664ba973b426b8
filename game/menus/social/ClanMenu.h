#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;
class GeneralMenu;

// The clan screen. It only switches its panels: no clan data exists.
class ClanMenu : public Component {
public:
    Ref<GameObject> generalInfo;
    Ref<GameObject> JoinClan, CreateClan;
    Ref<GameObject> verification_join_clan;
    Ref<GameObject> Find_a_Clan, MeinClanUI;
    // One's clan: chat, clan, clan wars (sections 0, 1, 2).
    Ref<GameObject> chatUI, mein_clanUI, clan_warsUI;
    // The fight and cancel buttons that the clan-war rows place beside themselves.
    Ref<GameObject> clan_wars_on, clan_wars_off;

    GeneralMenu *GeneralUICS();

    void JoinClanState(bool state);
    void CreateClanState(bool state);
    void Back_Verification_JoinClan();
    void BackFind_a_Clan();
    void SwitchSection(int index);

private:
    Ref<GeneralMenu> m_GeneralUICS;
};
