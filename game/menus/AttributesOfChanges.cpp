#include "game/menus/AttributesOfChanges.h"

void AttributesOfChanges::Start() {
    playerData_section.LoadText();
    statistic_section.LoadText();
    statistic_section.LoadModeGame();
    paper_section.LoadText();
    glue_section.LoadText();
    gold_section.LoadText();
    drawing_section.LoadText();
    drawing_section.Amount_of_drawings();
}
