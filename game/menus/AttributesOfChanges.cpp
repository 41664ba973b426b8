#include "game/menus/AttributesOfChanges.h"

void AttributesOfChanges::Start() {
    playerData_section.LoadText();
    statistic_section.LoadText();
    statistic_section.LoadModeGame();
}
