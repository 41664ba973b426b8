#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class Text;
class Slider;
class Animator;

// The loading screen: a status line, a progress bar and the finish animation, driven by the login
// chain.
class LoadingUI : public Component {
public:
    Ref<GameObject> InitWindow;
    Ref<Text> stateInit_text;
    Ref<Animator> m_anim_finish_load;
    Ref<Slider> loadBar;
    float progressBarValue = 0.0f;

    void Start() override;
    void StateIntiUI(const std::string &state_title);
    void ApplyLoadDataBase();
};
