#pragma once
#include "engine/Component.h"
#include "game/account/PlayerDataAll.h"
#include "game/account/Statistic.h"
#include "game/armoury/CurrencyDrawing.h"
#include "game/armoury/CurrencyGlue.h"
#include "game/armoury/CurrencyGold.h"
#include "game/armoury/CurrencyPaper.h"

// The menu hub. So far it holds the profile sections and draws them when the menu opens.
class AttributesOfChanges : public Component {
public:
    PlayerDataAll playerData_section;
    Statistic statistic_section;
    CurrencyPaper paper_section;
    CurrencyGlue glue_section;
    CurrencyGold gold_section;
    CurrencyDrawing drawing_section;

    void Start() override;
};
