#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class Text;

enum class PaperGlueShopType { Paper0 = 0, Paper1 = 1, Glue0 = 2, Glue1 = 3, PaperGluePack = 4 };

// One paper or glue offer of the premium shop: shows its amount and gold price from the title data and
// binds the shop's confirm button to its purchase.
class PaperGlueShopItem : public Component {
public:
    PaperGlueShopType shopType = PaperGlueShopType::Paper0;
    Ref<Text> titleText;
    Ref<Text> titleTextAdd; // the pack's glue amount
    Ref<Text> priceText;

    void Start() override;

    // Makes the offer named itemName ("Paper0", "Paper1", "Glue0", "Glue1", "PaperGluePack") the only
    // run-time action of "Windows over/verification Shop/shop APPLY/apply BTN"; another name does nothing.
    void TryBuyItem(const std::string &itemName);
    void BuyPaper0();
    void BuyPaper1();
    void BuyGlue0();
    void BuyGlue1();
    void BuyPaperGluePack();
};
