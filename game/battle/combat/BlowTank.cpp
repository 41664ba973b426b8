/*
 * Swaps two models on a key press, then sets off a blast at blowPos, or at its own position
 * without one.
 */
#include "BlowTank.h"

#include "Health.h"
#include "engine/Engine.h"

void BlowTank::Update() {
    if (!Input::anyKeyDown())
        return;
    if (normal)
        normal->SetActive(false);
    if (broken)
        broken->SetActive(true);
    Health::Blast(blowPos ? blowPos->position() : transform()->position());
}
