/*
 * Copies the profile name into each label present, then loads the statistics text before the
 * modes.
 */
#include "MenuBattleEntry.h"

#include "game/foundation/StaticVariables.h"
#include "ui/Text.h"

void MenuBattleEntry::Start() {
    for (const Ref<Text> &text : player_name)
        if (text)
            text->text = StaticVariables::PlayerName;
    statistic_section.LoadText();
    statistic_section.LoadModeGame();
}
