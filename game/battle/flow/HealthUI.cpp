/*
 * Binds one tank to a bar on the screen canvas and keeps the two in step until the tank is gone.
 * The "SetTarget" message fills the references; Update then reads team, health, armour and ammo
 * from them, and LateUpdate decides visibility and position. An overlay whose tank reference is
 * empty destroys itself in its next Update.
 */
#include "HealthUI.h"

#include "ScreenOverlay.h"
#include "engine/Engine.h"
#include "game/battle/combat/Health.h"
#include "game/battle/combat/NetView.h"
#include "game/battle/combat/StateController.h"
#include "game/battle/combat/TankController.h"
#include "game/foundation/GameCloudPreference.h"
#include "relay/Relay.h"
#include "render/ShapeRenderer.h"
#include "ui/Image.h"

void HealthUI::Awake() {
    // No world-space canvas is drawn, so the bar sits on the screen canvas under its tank.
    ScreenOverlay::AttachToCanvas(gameObject());
    OnMessage<TankController *>("SetTarget", [this](TankController *target) { SetTarget(target); });
}

// A null tank leaves the earlier binding untouched. The bubbles start hidden, and Update shows
// them once their values reach 1.
void HealthUI::SetTarget(TankController *target) {
    if (!target) {
        Log::Error("HealthUI: SetTarget without a tank on " + gameObject()->name);
        return;
    }
    _target = Ref<TankController>(target);
    _targetTransform = Ref<Transform>(target->transform());
    _targetRenderer = Ref<ShapeRenderer>(target->GetComponent<ShapeRenderer>());
    healthComponent = Ref<Health>(target->GetComponent<Health>());
    stateController = Ref<StateController>(target->GetComponent<StateController>());
    for (Image *bubble : {bubbleImage1.get(), bubbleImage2.get()})
        if (bubble)
            bubble->gameObject()->SetActive(false);
}

void HealthUI::ReadTeam(const TankController &tank, const StateController *brain, Team &team) {
    if (tank.isBot) {
        if (brain)
            team = brain->team;
        // A bot ends here even without a brain, so the owner of its view is never used for its
        // team.
        return;
    }
    NetView *view = tank.View();
    if (const PlayerState *owner = view ? view->Owner() : nullptr)
        team = static_cast<Team>(Relay::Client().GetTeam(owner->actorNumber));
}

Team HealthUI::LocalTeam() {
    RelayClient &relay = Relay::Client();
    return static_cast<Team>(relay.GetTeam(relay.LocalActor()));
}

bool HealthUI::IsFriend(Team team, bool localTank) {
    // Without a team only the local tank is a friend. Comparing instead would colour every tank as
    // a friend when the local value is None too.
    if (team == Team::None)
        return localTank;
    return team == LocalTeam();
}

void HealthUI::Bubble(Image *bubble, float value, float full) {
    if (!bubble)
        return;
    GameObject *go = bubble->gameObject();
    // Values below 1 hide the bubble. Otherwise 30 of 40 fills it to 0.75, and an unknown full
    // amount (0) shows it full instead of dividing by zero.
    if (value >= 1) {
        if (!go->activeSelf())
            go->SetActive(true);
        bubble->SetFillAmount(full > 0 ? value / full : 1.0f);
    } else if (go->activeSelf()) {
        go->SetActive(false);
    }
}

void HealthUI::Update() {
    TankController *tank = _target.get();
    if (!tank) {
        Object::Destroy(gameObject());
        return;
    }
    // Read every frame, so a team that becomes known after the binding still changes the colour.
    ReadTeam(*tank, stateController.get(), team);
    if (healthImage)
        healthImage->color = IsFriend(team, tank->isLocalPlayer) ? friendColor : foeColor;
    Health *health = healthComponent.get();
    if (!health)
        return;
    if (healthImage)
        healthImage->SetFillAmount(static_cast<float>(health->currentHealth) / static_cast<float>(health->maxHealth));
    GameCloudPreference *config = GameCloudPreference::instance;
    Bubble(bubbleImage1.get(), static_cast<float>(health->armor),
           config ? static_cast<float>(config->protectBubbleDamage) : 0.0f);
    Bubble(bubbleImage2.get(), static_cast<float>(tank->increasedAmmoDuration),
           config ? static_cast<float>(config->incAmmoShootsDuration) : 0.0f);
}

// Tests only the tank's centre point, not its outline. The caller must have checked
// _targetRenderer, which is used here unchecked.
bool HealthUI::RendererSeen() const {
    ShapeRenderer *shape = _targetRenderer.get();
    Camera *camera = Camera::main();
    if (!shape->visible || !shape->isActiveAndEnabled() || !camera)
        return false;
    Vector3 v = camera->WorldToViewportPoint(shape->transform()->position());
    // The viewport runs from 0 to 1 on both axes; z > 0 rejects points behind the camera, whose x
    // and y can fall in that range too.
    return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

void HealthUI::LateUpdate() {
    if (_targetRenderer && healthImage) {
        bool seen = RendererSeen();
        if (healthImage->gameObject()->activeSelf() != seen)
            healthImage->gameObject()->SetActive(seen);
    }
    if (Transform *followed = _targetTransform.get()) {
        _targetPosition = followed->position();
        Vector3 screen = ScreenOverlay::WorldToScreen(_targetPosition);
        ScreenOverlay::PlaceAt(transform(), Vector2(screen.x, screen.y));
    }
}
