/*
 * Decides whom a shot may hurt and how damage falls with distance. IsEnemy finds the shooter and
 * both sides, then leaves the verdict to Hurts.
 */
#include "DamageRules.h"

#include "NetView.h"
#include "StateController.h"
#include "TankController.h"
#include "relay/Relay.h"

int DamageRules::DistanceDamage(int coreDamage, float radius, float distance) {
    if (radius <= 0)
        return 0;
    float perUnit = static_cast<float>(coreDamage) / radius;
    // With core damage 50, radius 4 and distance 1, 12.5 times 3 is 37.5, which becomes 37.
    return static_cast<int>(perUnit * (radius - distance));
}

Team DamageRules::TeamOf(const GameObject *tank) {
    if (!tank)
        return Team::None;
    const TankController *controller = tank->GetComponent<TankController>();
    // A bot's team comes from its brain, before its owner is looked at. A brain on a tank whose
    // controller is not marked as a bot is ignored.
    if (const StateController *brain = tank->GetComponent<StateController>();
        brain && (!controller || controller->isBot))
        return brain->team;
    const NetView *view = tank->GetComponent<NetView>();
    return view ? static_cast<Team>(Relay::Client().GetTeam(view->ownerActor)) : Team::None;
}

Team DamageRules::LocalTeam() {
    RelayClient &relay = Relay::Client();
    return static_cast<Team>(relay.GetTeam(relay.LocalActor()));
}

bool DamageRules::Hurts(bool candidateIsShooter, Team shooter, Team candidate) {
    return !candidateIsShooter && (shooter == Team::None || candidate != shooter);
}

bool DamageRules::IsEnemy(const GameObject *botOwner, const GameObject *candidate) {
    if (!candidate)
        return false;
    const GameObject *shooter = botOwner ? botOwner : TankController::LocalPlayerInstance.get();
    return Hurts(candidate == shooter, botOwner ? TeamOf(botOwner) : LocalTeam(), TeamOf(candidate));
}
