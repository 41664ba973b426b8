#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

// The tutorial battle's overlay: follows the battle controller's stage every frame with its instruction
// panels, the flick animation and its help boxes, the turn-timer slider and the finish panel, and has the
// tutorial's tanks post chat smileys at set moments.
class TutorialUI : public Component {
public:
    static inline TutorialUI *instance = nullptr;

    Ref<GameObject> mainPanel;
    Ref<GameObject> enemyPanel;
    Ref<GameObject> broPanel;
    Ref<GameObject> finishPanel;
    Ref<GameObject> animationPanel;
    Ref<GameObject> sliderTimer;
    Ref<GameObject> armAnim;
    Ref<GameObject> animationPanelBoxHelp1;
    Ref<GameObject> animationPanelBoxHelp2;
    Ref<GameObject> gameMapObjs;

    // Sub-step of stage 4: 0 while the first help box is up, 1 once it has been dismissed.
    int underStgae4 = 0;
    bool sayOnEnemySpawn = false;
    bool sayOnBroSpawn = false;
    bool sayOnBroHit = false;
    bool sayOnBroHit1 = false;
    bool sayOnBroHit2 = false;
    float saytimer = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartTutorial();
    void NextUnderStage4();

private:
    void PanelPass(int s, int turn);
    void Smiles(int s, int turn);
    void ShowHelp2(const char *key);
};
