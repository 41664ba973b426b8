#pragma once
#include "game/battle/flow/BattleTypes.h"

class GameObject;

// Who a shot may hurt and how much a distance-scaled hit deals.
class DamageRules {
public:
    // core / R * (R - d) in single precision, truncated toward zero; negative beyond R.
    static int DistanceDamage(int coreDamage, float radius, float distance);
    // The side of a tank root: its bot brain's team, or its owner's relay team.
    static Team TeamOf(const GameObject *tank);
    // The local player's relay team.
    static Team LocalTeam();
    // The side rule alone: never the shooter; a team-less shooter hurts everyone else, otherwise only
    // tanks of another side (a candidate without a team included).
    static bool Hurts(bool candidateIsShooter, Team shooter, Team candidate);
    // The shooter is botOwner for a bot's shot, else the local player's tank. Never the shooter itself;
    // a team-less shooter may hurt every other tank, otherwise only tanks of another side.
    static bool IsEnemy(const GameObject *botOwner, const GameObject *candidate);
};
