#include "game/scenes/PreviewParts.h"

#include "engine/Engine.h"
#include "game/account/PlayerPreview.h"
#include "game/menus/RotateTankUI.h"
#include "game/scenes/SceneWidgets.h"
#include "ui/Image.h"
#include "ui/ParticleSystem.h"
#include "ui/RectTransform.h"

using W = SceneWidgets;

void BuildPlayerPreview(Transform *canvas) {
    GameObject *root = GameObject::Create("PlayerPreview");
    // In front of the menu camera (at the origin, looking along +z), turned to show the tank's front and
    // top; it only shows and catches no touch.
    root->transform()->SetPosition({0.0f, 1.8f, 9.0f});
    root->transform()->SetRotation(Quaternion::Euler(30, 155, 0));
    root->transform()->SetLocalScale(Vector3::one() * 0.65f);
    PlayerPreview *preview = root->AddComponent<PlayerPreview>();
    GameObject *tank = GameObject::Create("tank", root->transform());
    tank->transform()->SetLocalPosition({0, 0, 0});
    // The tank turns slowly on its stand.
    tank->AddComponent<RotateTankUI>()->rotVector = {0.0f, 20.0f, 0.0f};
    preview->tank = Ref<GameObject>(tank);
    // The gun on the hull, the pen standing on the gun.
    GameObject *gun = GameObject::Create("gun", tank->transform());
    gun->transform()->SetLocalPosition({0, 0.65f, 0});
    preview->gun = Ref<GameObject>(gun);
    GameObject *pen = GameObject::Create("pen", root->transform());
    pen->transform()->SetLocalPosition({0, -0.28f, -0.45f});
    preview->pen = Ref<GameObject>(pen);
    GameObject *penEffect = GameObject::Create("pen effect", pen->transform());
    penEffect->transform()->SetLocalPosition({0, 0.7f, 0});
    ParticleSystem *glow = penEffect->AddComponent<ParticleSystem>();
    glow->startColor = {0.4f, 1.0f, 1.0f, 1};
    glow->startSize = 0.06f;
    glow->startSpeed = 0.4f;
    glow->startLifetime = 0.8f;
    glow->emissionRate = 20.0f;
    penEffect->SetActive(false);
    preview->penEffect = Ref<GameObject>(penEffect);

    RectTransform *icon = W::Box("tank icon", canvas, {0.86f, 0.76f}, {200, 200});
    preview->tankIcon = Ref<Image>(W::AddImage(icon, "tank logo"));
    preview->tankIcon->raycastTarget = false;
    preview->loaddingSpinner =
        Ref<GameObject>(W::Box("loading spinner", icon->transform(), {0.5f, 0.5f}, {96, 96}, false)->gameObject());
}
