#pragma once

class GeneralMenu;
class Transform;

// The reward particle effects of the menu scene, one per currency in the order paper, gold, glue, drawings 1
// to 6 (the switcher's particleObj): a taken reward's particles burst where the reward window showed its
// amount and fly into the currency's counter on the currency bar, drawn over the whole menu, as is the menu
// hub's level-up firework. Built once the reward windows, the hub and the main screen's currency bar stand.
void BuildRewardParticles(Transform *canvas, GeneralMenu *general);
