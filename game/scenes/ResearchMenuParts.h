#pragma once
#include "game/armoury/PricsBasaGun.h"

class EditMenu;
class Transform;

// The base-gun catalogue of the edit screen: the research screen component, its six tiles under "EditUI",
// the base-gun popup (message panel 2), the speed-up popup (message panel 0) and the order message (panel 6).
// Answers the tiles' price texts, for the menu hub's price section.
PricsBasaGun BuildResearchMenuParts(Transform *canvas, EditMenu *edit);
