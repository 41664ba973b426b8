/*
 * Gives a bot its move for each phase of the turn: in phase 0 it flicks the pen toward a random
 * point and chooses where to go, in phase 1 it drives there.
 */
#include "PatrolAction.h"

#include "BotWaypoint.h"
#include "StateController.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"

Vector3 PatrolAction::PatrolPoint(const StateController &c) {
    Vector3 base = c.transform()->position();
    std::vector<BotWaypoint *> live;
    for (const Ref<BotWaypoint> &waypoint : c.waypoints)
        if (waypoint)
            live.push_back(waypoint.get());
    if (!live.empty())
        base = live[Random::Range(0, static_cast<int>(live.size()))]->transform()->position();
    float dx = Random::Range(-PointSpread, PointSpread);
    float dz = Random::Range(-PointSpread, PointSpread);
    // A waypoint at (10, 2, -3) with offsets 1.5 and -4 gives (11.5, 0, -7).
    return Vector3(base.x + dx, 0, base.z + dz);
}

void PatrolAction::Act(StateController &c) {
    GameManager *gm = GameManager::instance;
    if (gm->turn == 0) {
        // Once a destination is chosen, the rest of the phase does nothing.
        if (c.choosedMoveDest)
            return;
        if (!c.penThrowed && c.throwTimer < 0 && c.pencilObj)
            c.ThrowFreeDirection(PatrolPoint(c) - c.transform()->position(), SweepRadius);
        c.ChooseMoveDest();
    } else if (gm->turn == 1) {
        c.DriveToMoveDest();
    }
}
