#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

class DroppedObject;
class Text;

// The floating label over a supply crate: what it gives, or how many rounds a bomb has left.
class DroppedObjUI : public Component {
public:
    static constexpr float RefreshInterval = 0.25f;

    float ScreenOffset = 2;
    float _characterControllerHeight = 1;
    Ref<Text> JustText;
    Ref<DroppedObject> _target;
    Ref<Transform> _targetTransform;
    Vector3 _targetPosition;
    float updateTimer = 0;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    void SetTarget(DroppedObject *target);
    // A float as its shortest decimal form ("2", "1.5").
    static std::string FloatText(float value);

private:
    void SetText(const std::string &text);
};
