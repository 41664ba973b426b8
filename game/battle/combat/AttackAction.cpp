/*
 * Runs a bot's attack over the two turns of a round, keeping its progress on the controller
 * because the action itself is shared. Turn 0 throws the pen and waits for its landing point; turn
 * 1 removes the pen, fires at the stored point and clears the choice.
 */
#include "AttackAction.h"

#include "NavigationAgent.h"
#include "StateController.h"
#include "TankController.h"
#include "engine/Engine.h"
#include "game/battle/flow/GameManager.h"

float AttackAction::Spread(int matchmakingGroup) {
    if (matchmakingGroup <= 1)
        return 2.2f;
    return matchmakingGroup <= 3 ? 1.5f : 0.7f;
}

void AttackAction::Act(StateController &c) {
    GameManager *gm = GameManager::instance;
    Transform *enemy = c.enemyTarget.get();
    Vector3 position = c.transform()->position();
    if (gm->turn == 0 && !c.choosedAttackDir && enemy) {
        if (!c.penThrowed && c.throwTimer < 0 && c.pencilObj) {
            if (NavigationAgent *agent = c.navMeshAgent.get())
                agent->SetDestination(enemy->position());
            float s = Spread(c.matchmakingGroup);
            // Each axis draws its own error: group 2 gives s = 1.5, so x and z each shift by up to
            // 1.5 units.
            float a = Random::Range(-s, s);
            float b = Random::Range(-s, s);
            c.ThrowPen(enemy->position() - position + Vector3(a, 0, b));
        }
        // A zero vector means that no landing point is known yet.
        if (c.lastPencilPos != Vector3::zero()) {
            c.attackDir = c.lastPencilPos;
            c.choosedAttackDir = true;
        }
    } else if (gm->turn == 1) {
        // Also a pen that never tipped: this round is over for it, and a new one comes with the next round.
        if (c.pencilObj)
            c.DeletePen();
        if (c.choosedAttackDir) {
            Vector3 dir = c.attackDir - position;
            // The height is fixed while the horizontal part keeps its length, so a farther point
            // gives a flatter direction.
            dir.y = 0.25f;
            if (TankController *tank = c.GetComponent<TankController>())
                tank->ShotImplementation(dir);
            c.choosedAttackDir = false;
        }
    }
}
