/*
 * On turn 0 a bot with an enemy flicks its pen and picks a destination; on turn 1 it drives there.
 */
#include "ChaseAction.h"

#include "StateController.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"

void ChaseAction::Act(StateController &c) {
    GameManager *gm = GameManager::instance;
    if (gm->turn == 0) {
        Transform *enemy = c.enemyTarget.get();
        if (c.choosedMoveDest || !enemy)
            return;
        // A failed condition skips only the flick; the destination is still chosen.
        if (!c.penThrowed && c.throwTimer < 0 && c.pencilObj)
            c.ThrowFreeDirection(enemy->position() - c.transform()->position(), SweepRadius);
        c.ChooseMoveDest();
    } else if (gm->turn == 1) {
        c.DriveToMoveDest();
    }
}
