#pragma once
#include <string>

#include "BattleTypes.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

class Animator;
class Transform;

// The battle camera rig on the main camera's parent: above the local tank while it aims, the side's
// overview (with a swipe pan) otherwise, and the pre-battle intro.
class SmoothFollow : public Component {
public:
    Ref<Transform> target;
    Vector3 lookPointBlue;
    Vector3 lookRotationBlue;
    Vector3 lookPointRed;
    Vector3 lookRotationRed;
    float followDamping = 3.0f;
    float height = 10.0f;
    Vector3 savedCameraPos;
    Vector3 startSwipePos;
    Vector3 endSwipePos;
    bool imposibleSwipe = true;
    float tempFollowDamping = 0;
    // The animator on the rig's object: its intro flight sets the rig's pose over the placement while it
    // is enabled.
    Ref<Animator> animator;

    void Awake() override;
    // The trigger of the intro's flight for a mode; empty for the modes without one.
    static std::string IntroTrigger(GameModeType mode);
    void FixedUpdate() override;

    void PlayPreBattleCameraAnimation(float duration);
    void TurnOffAnimator();
    void ShowFirstTeamsInfo();
    void ShowNextTeamsInfo();
    void TurnOffTeamsInfo();
    void ResetFollowDamping();
    void SetTarget(GameObject *obj);
    // A UI element that catches touches lies under this screen point (pixels).
    static bool IsPointerOverUIObject(Vector2 position);

private:
    void Glide(Vector3 goal);
    void GlideRotation(Vector3 euler);
    bool LocalIsRed() const;
};
