/*
 * Switches the market's dialogs by state numbers; an unset object is skipped.
 */
#include "game/armoury/MarketMenu.h"

#include "engine/GameObject.h"

namespace {
void SetShown(const Ref<GameObject> &go, bool shown) {
    if (go)
        go->SetActive(shown);
}
} // namespace

void MarketMenu::StateChoseItem(int state) {
    if (!MarketGrid || !MarketGrid->activeSelf())
        return;
    if (state == 1)
        SetShown(ChoseItem, true);
    else if (state == 0)
        SetShown(MarketGrid, true);
}

void MarketMenu::СhooseItemInventar(int state) {
    SetShown(VerificationUI_chose, state == 1);
}

// State 1 shows the choice grid with its confirmation panel and hides the offers; any other value
// does the reverse.
void MarketMenu::ApplyItem(int state) {
    SetShown(VerificationUI_chose, state == 1);
    SetShown(ChoseItem, state == 1);
    SetShown(MarketGrid, state != 1);
}

void MarketMenu::SellectItemVerification(int state) {
    SetShown(VerificationUI_market, state == 1);
}
