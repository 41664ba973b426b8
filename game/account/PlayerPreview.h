#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;
class Image;
class ShapeRenderer;
struct BackendError;

// The hangar's preview of the player's tank with its pen and equipped gun. It reads the equipped gun
// from the inventory and the tank and pen from user data, writes them as the registry's loadout, and
// shapes the preview from the registry's templates: each preview part takes on the shapes of its template
// (its mesh), the first of them with the template's own colour or the gun's upgrade or premium look.
class PlayerPreview : public Component {
public:
    static constexpr float PremiumScale = 1.4f;

    Ref<Image> tankIcon;
    Ref<GameObject> loaddingSpinner;
    Ref<GameObject> pen;
    Ref<GameObject> penEffect;
    Ref<GameObject> tank;
    Ref<GameObject> gun;
    // The premium gun's effect, made by the build under the preview and gone with the next load.
    Ref<GameObject> premEffect;
    int penNum = 0;

    void Start() override;
    void LoadPlayerData();
    void LoadTankTypeAndPen();
    void SuccesfullLoaded();
    void UpdatePreview();
    void FailFetchData(const BackendError &error);

    // The shapes a preview part took from its template; the first one is its mesh.
    static ShapeRenderer *MeshOf(const GameObject *part);

private:
    // Gives `part` the shapes of the template, replacing what it showed; false when there is no such
    // template.
    bool TakeLook(GameObject *part, const std::string &templateName);
    void BuildGun();
};
