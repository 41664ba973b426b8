#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"
#include "ui/Sprite.h"

class Image;
class TankController;
class Text;
class Transform;

// A tank's name plate with its chat smile bubble, kept on the screen above the tank.
class PlayerUI : public Component {
public:
    static constexpr float SmileSeconds = 4.5f;

    float ScreenOffset = 2;
    Ref<Text> PlayerNameText;
    Ref<Image> chatSmile;
    std::vector<SpritePtr> smilesPack;
    Ref<TankController> _target;
    float _characterControllerHeight = 1;
    Ref<Transform> _targetTransform;
    Vector3 _targetPosition;
    float chatTimer = 0;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    void SetTarget(TankController *target);
    void ShowSmile(int id);
};
