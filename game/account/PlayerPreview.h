#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;
class Image;
struct BackendError;

// The hangar's preview of the player's tank with its pen and equipped gun. It reads the equipped gun
// from the inventory and the tank and pen from user data, and writes them as the registry's loadout.
class PlayerPreview : public Component {
public:
    Ref<Image> tankIcon;
    Ref<GameObject> loaddingSpinner;
    Ref<GameObject> pen;
    Ref<GameObject> penEffect;
    Ref<GameObject> tank;
    Ref<GameObject> gun;
    int penNum = 0;

    void Start() override;
    void LoadPlayerData();
    void LoadTankTypeAndPen();
    void SuccesfullLoaded();
    void UpdatePreview();
    void FailFetchData(const BackendError &error);
};
