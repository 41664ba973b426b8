#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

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
    // The rig's animator: on while the intro's clip plays; the trigger it was given.
    bool animatorEnabled = false;
    std::string animatorTrigger;

    void Awake() override;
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
