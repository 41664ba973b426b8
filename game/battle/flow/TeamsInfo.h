/*
 * Shows one intro caption by switching every assigned one on or off in the same pass, so a new
 * caption replaces the last; an empty reference matches none and turns them all off.
 */
#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

// The intro's captions: own team, enemy team, free-for-all; at most one shows.
class TeamsInfo : public Component {
public:
    Ref<GameObject> ytText;
    Ref<GameObject> etText;
    Ref<GameObject> dmText;

    void ShowYTText() { Only(ytText); }
    void ShowETText() { Only(etText); }
    void ShowDMText() { Only(dmText); }
    void TurnOffTexts() { Only(Ref<GameObject>()); }

private:
    void Only(const Ref<GameObject> &shown) {
        for (const Ref<GameObject> *caption : {&ytText, &etText, &dmText})
            if (*caption)
                (*caption)->SetActive(caption->get() == shown.get());
    }
};
