/*
 * Moves the camera rig a fraction of the way to a goal pose in each fixed step. FixedUpdate tries
 * the cases in order and returns at the first that applies: aiming above the tank, following it
 * during the intro, a swipe pan, then the side's overview. The intro is a chain of delayed calls,
 * and its changed followDamping also tells FixedUpdate that the intro is still on.
 */
#include "SmoothFollow.h"

#include <algorithm>
#include <cmath>

#include "GameManager.h"
#include "TeamsInfo.h"
#include "engine/Engine.h"
#include "game/battle/combat/PencilManager.h"
#include "relay/Relay.h"
#include "ui/Animator.h"
#include "ui/UIRaycaster.h"

void SmoothFollow::Awake() {
    // Kept both to restore the damping after the intro and to compare against it, so it must be
    // read before PlayPreBattleCameraAnimation changes the value.
    tempFollowDamping = followDamping;
    imposibleSwipe = true;
    animator = Ref<Animator>(GetComponent<Animator>());
}

std::string SmoothFollow::IntroTrigger(GameModeType mode) {
    switch (mode) {
    case GameModeType::DM:
        return "AnimateDM";
    case GameModeType::Classic:
        return "Animate1x1";
    case GameModeType::Team:
        return "AnimateTeam";
    default:
        return "";
    }
}

bool SmoothFollow::LocalIsRed() const {
    RelayClient &relay = Relay::Client();
    return static_cast<Team>(relay.GetTeam(relay.LocalActor())) == Team::Red;
}

void SmoothFollow::Glide(Vector3 goal) {
    // With damping 3 and a step of 0.02 s, k is 0.06: each step covers 6% of the remaining
    // distance, slowing near the goal. The clamp to 1 prevents overshooting it.
    float k = std::clamp(followDamping * Time::fixedDeltaTime, 0.0f, 1.0f);
    Vector3 p = transform()->position();
    transform()->SetPosition(p + (goal - p) * k);
}

void SmoothFollow::GlideRotation(Vector3 euler) {
    float k = std::clamp(followDamping * Time::fixedDeltaTime, 0.0f, 1.0f);
    transform()->SetRotation(Quaternion::Lerp(transform()->rotation(), Quaternion::Euler(euler), k));
}

void SmoothFollow::FixedUpdate() {
    GameManager *gm = GameManager::instance;
    Transform *followed = target.get();
    bool red = LocalIsRed();
    Vector3 followRotation = red ? Vector3(-270, -180, 0) : Vector3(-270, 0, 0);
    bool tutorial = gm && gm->gmType == GameModeType::Tutorial;
    PencilManager *pen = PencilManager::instance;
    if (followed && gm && gm->turn == 0 && gm->isGameRun && pen && pen->pencilObj) {
        Vector3 goal = followed->position() + Vector3(0, height, 0);
        if (tutorial && gm->tutorialStage == 1)
            goal = goal + Vector3(0, 0, 2);
        Glide(goal);
        GlideRotation(followRotation);
        // Blocks a finger still down from the aiming phase; only a new touch that begins off the
        // UI allows panning again.
        imposibleSwipe = true;
        return;
    }
    // True between the intro's start and ResetFollowDamping. It relies on the configured damping
    // differing from the intro's 2; equal values would skip this case.
    if (followed && followDamping != tempFollowDamping && !tutorial) {
        Glide(followed->position() + Vector3(0, height, 0));
        GlideRotation(followRotation);
        return;
    }
    if (Input::touchCount() > 0) {
        Touch touch = Input::GetTouch(0);
        float h = static_cast<float>(Screen::height);
        // Both axes are divided by the height, so equal finger travel gives equal values on any
        // aspect ratio: 108 pixels on a 1080-pixel-high screen is 0.1.
        Vector3 at(touch.position.x / h, touch.position.y / h, 0);
        if (touch.phase == TouchPhase::Began) {
            startSwipePos = at;
            imposibleSwipe = IsPointerOverUIObject(touch.position);
        } else if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
            endSwipePos = at;
            if (!imposibleSwipe) {
                // For blue at yaw 0, a drag of 0.1 to the right gives d.x = -0.1 and a pan of -2.5
                // in x, so the scene moves with the finger. The clamp holds the pan to 7.5 units
                // per axis, reached at 0.3 of the screen height.
                Vector3 d = red ? endSwipePos - startSwipePos : startSwipePos - endSwipePos;
                float yaw = transform()->eulerAngles().y;
                float theta = (red ? yaw - 270.0f : -yaw) * 3.14159265f / 180.0f;
                float rx = d.x * std::cos(theta) - d.y * std::sin(theta);
                float ry = d.x * std::sin(theta) + d.y * std::cos(theta);
                Vector3 pan(std::clamp(25 * rx, -7.5f, 7.5f), 0, std::clamp(25 * ry, -7.5f, 7.5f));
                // The pan starts from the overview position stored before the drag, so it does not
                // add up from step to step.
                Glide(savedCameraPos + pan);
                return;
            }
        }
    }
    // The overview leans towards the tank by half its x and a quarter of its z: a tank at (8, 0,
    // 12) shifts it by (4, 0, 3).
    Vector3 offset = followed ? Vector3(followed->position().x * 0.5f, 0, followed->position().z * 0.25f) : Vector3();
    savedCameraPos = (red ? lookPointRed : lookPointBlue) + offset;
    Glide(savedCameraPos);
    GlideRotation(red ? lookRotationRed : lookRotationBlue);
}

void SmoothFollow::PlayPreBattleCameraAnimation(float duration) {
    followDamping = 2;
    GameManager *gm = GameManager::instance;
    std::string trigger = IntroTrigger(gm ? gm->gmType : GameModeType::Classic);
    if (Animator *clip = animator.get(); clip && !trigger.empty()) {
        clip->SetEnabled(true);
        clip->SetTrigger(trigger);
    } else if (!trigger.empty()) {
        Log::Warning("The camera rig has no animator; the intro shows no flight");
    }
    // Counted from the start, the team captions come at 6 s, change at 9.8 s and go at 13.4 s. The
    // animator stops 2.5 s before the duration ends and the damping returns 1 s after it.
    Invoke("ShowFirstTeamsInfo", 6.0f, &SmoothFollow::ShowFirstTeamsInfo);
    Invoke("TurnOffAnimator", duration - 2.5f, &SmoothFollow::TurnOffAnimator);
}

void SmoothFollow::ShowFirstTeamsInfo() {
    TeamsInfo *info = FindObjectOfType<TeamsInfo>();
    GameManager *gm = GameManager::instance;
    if (gm && gm->gmType == GameModeType::DM) {
        if (info)
            info->ShowDMText();
        return;
    }
    RelayClient &relay = Relay::Client();
    bool blue = static_cast<Team>(relay.GetTeam(relay.LocalActor())) == Team::Blue;
    // Blue players see their own caption first and red players the enemy's, so both are shown the
    // blue side first; ShowNextTeamsInfo then swaps them.
    if (info)
        blue ? info->ShowYTText() : info->ShowETText();
    Invoke("ShowNextTeamsInfo", 3.8f, &SmoothFollow::ShowNextTeamsInfo);
}

void SmoothFollow::ShowNextTeamsInfo() {
    if (TeamsInfo *info = FindObjectOfType<TeamsInfo>())
        LocalIsRed() ? info->ShowYTText() : info->ShowETText();
    Invoke("TurnOffTeamsInfo", 3.6f, &SmoothFollow::TurnOffTeamsInfo);
}

void SmoothFollow::TurnOffTeamsInfo() {
    if (TeamsInfo *info = FindObjectOfType<TeamsInfo>())
        info->TurnOffTexts();
}

void SmoothFollow::TurnOffAnimator() {
    if (animator)
        animator->SetEnabled(false);
    // Also ends the free-for-all caption, which has no follow-up call of its own.
    TurnOffTeamsInfo();
    Invoke("ResetFollowDamping", 3.5f, &SmoothFollow::ResetFollowDamping);
}

void SmoothFollow::ResetFollowDamping() {
    followDamping = tempFollowDamping;
}

void SmoothFollow::SetTarget(GameObject *obj) {
    target = obj ? Ref<Transform>(obj->transform()) : Ref<Transform>();
}

bool SmoothFollow::IsPointerOverUIObject(Vector2 position) {
    return !UIRaycaster::RaycastAll(position).empty();
}
