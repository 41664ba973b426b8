#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class Text;

// The boot routine: refuses screens that are not tall enough, waits for the localisation and hands
// over to the login chain.
class StartupManager : public Component {
public:
    Ref<GameObject> windowWarningScreen;
    Ref<GameObject> particle;
    Ref<Text> title;
    std::string supportUrl = "https://tanks-game.example/support";
    std::string storeUrl = "https://play.google.com/store/apps/details?id=com.example.tanks";

    static constexpr float MaxAspect = 0.65f;

    void Start() override;

    float AspectScreen() const;
    void UiVarificationWarningScreen();
    void ContactSupport();
    void GoToMarket();
    void ExitApp();

private:
    Routine Boot();
};
