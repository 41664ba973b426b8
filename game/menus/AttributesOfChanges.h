#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/account/PlayerDataAll.h"
#include "game/account/Statistic.h"
#include "game/armoury/CurrencyDrawing.h"
#include "game/armoury/CurrencyGlue.h"
#include "game/armoury/CurrencyGold.h"
#include "game/armoury/CurrencyPaper.h"
#include "game/armoury/PricsBasaGun.h"
#include "game/menus/TutorialMenu.h"

class GameObject;
class Image;
class avaterItem;
class ParticleSystem;
class Toggle;
class Transform;

// The menu hub, found by type: it draws the menu's display sections when the menu opens, holds the
// shared wait overlay, runs the menu tutorial (progress in the local flags record and on the backend as
// "tutorialMenu"), locks the avatars by player level, asks now and then for a store rating and plays
// the firework.
class AttributesOfChanges : public Component {
public:
    // The shared wait overlay; its child "Text" is a text line.
    Ref<GameObject> blankWindow;
    PlayerDataAll playerData_section;
    Statistic statistic_section;
    TutorialMenu TutorialMenu_section;
    PricsBasaGun pricsBasaGun_section;
    // The avatar entries of the last lock pass, in the order the scene returned them.
    std::vector<Ref<avaterItem>> avaterItemCS_array;
    // The level each avatar entry needs, by position.
    std::array<int, 12> lvlAVa{20, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1, 0};
    // A lock pass runs only while this is set.
    bool onceFind = true;
    Ref<ParticleSystem> fireWork;
    // Highlight frames and the places they are moved to, matched by position; frame 10 also goes to the
    // places of m_targetStep_1_Transform.
    std::vector<Ref<Transform>> m_targetRectTansform;
    std::vector<Ref<Transform>> m_bgRectTransform;
    std::vector<Ref<Transform>> m_targetStep_1_Transform;
    // Child 0's child 0 holds its text.
    Ref<GameObject> m_poupap_grac_window;
    int ctn_poupap = 0;
    int ctn_poupap_upgrade = 0;
    Ref<GameObject> windowRateAs;
    // The application's store page.
    std::string linkStore;
    CurrencyPaper paper_section;
    CurrencyGlue glue_section;
    CurrencyGold gold_section;
    CurrencyDrawing drawing_section;

    void Start() override;

    // Every currency counter of the menu, from the profile.
    void RedrawCounters();
    void CheckStateElement();
    void WindowRateAs();
    void TimerRateAs();
    void ApplyRateUS();
    void PressedCreateAvatar();
    // Gives every avatar entry of the scene its level gate, once per PressedCreateAvatar or new entry.
    void LockAvaController();
    // Gives the avatar entry at `position` its level gate: locked (mark shown, toggle closed, image
    // tinted) below it, open otherwise. False, and nothing changed, past the last gate.
    bool LockAvatarEntry(size_t position, int &index, GameObject *lockObj, Toggle *myToggle, Image *arrayImg) const;
    void FireWork();
    void StartBattle();
    void SaveTutorialVar(const std::string &value);
    void PressedMenuTutorial(int index);
    void SwtichPoupapBtn();
    void SwtichPoupapBtnUpgrade();
    void BackTutorialMenu();
    void PoupapGracTutorial(const std::string &key);
    void PressedSwtichStudyUpgrade(bool state);
    void PostionBgUpdate(int index);
};
