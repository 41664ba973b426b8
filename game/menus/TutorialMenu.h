#pragma once
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "ui/Sprite.h"

class GameObject;
class Text;

// The menu tutorial's windows, popup, step notices and highlight frames. A plain section of the menu hub.
class TutorialMenu {
public:
    // The first-battle prompt.
    Ref<GameObject> start_game_battle;
    Ref<GameObject> bg_start_battle;
    // Child 0: the first repair notice; child 1 with its children 1 and 2: the repair and upgrade variants
    // of the step notice. Carries an Image.
    Ref<GameObject> m_TutorialWindowNotifiication;
    std::vector<Ref<GameObject>> m_stepsNotivication;
    std::vector<SpritePtr> m_tutBg_sperites;
    // Shown only once the repair step is done.
    Ref<GameObject> m_btn_clossed_repair_currency;
    Ref<GameObject> m_edit_tank_btn;
    Ref<GameObject> m_poupap;
    Ref<Text> m_text_poupap;
    // Popup texts by popup number: 0 the repair step, 1.. the menu tour, 8 the first battle, 9 the upgrade
    // step, 10.. the upgrade tour.
    std::vector<std::string> key_poupap_text;
    Ref<GameObject> m_bg_tutorial_menu;
    std::vector<Ref<GameObject>> m_bg;
    std::vector<Ref<GameObject>> m_bg_upgrade;

    // Shows the dark background and, of `frames`, only the one at `index`.
    void StateArrayBg(int index, const std::vector<Ref<GameObject>> &frames);
    void TutorialState(int index);
    void StateNotivication(int index);
    void StateUIElement();
    void ClossedTutorialNotivication();
    void PoupapState(int index);
    // No picture for an index outside the pictures.
    SpritePtr bgSpriteTutorial(int index) const;
};
