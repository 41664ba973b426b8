#pragma once
#include <string>

// The local flags record: menu-tutorial steps, sound on or off and the rate prompt.
class GlobalsVar {
public:
    bool START_GAME_BATTLE = false;
    bool TUTORIAL_STEP_0 = false;
    bool TUTORIAL_STEP_0_1 = true;
    bool TUTORIAL_STEP_1 = false;
    bool SOUND = true;
    bool RATE_AS = false;
    int ctnRATE_AS = 5;

    // One JSON object with the seven members in declaration order.
    std::string ToJson() const;
    // Overwrites the members that the text holds; the others keep their values. False (and the
    // record untouched) when the text is not a JSON object; a member of the wrong type is skipped.
    bool OverwriteFromJson(const std::string &text);
};
