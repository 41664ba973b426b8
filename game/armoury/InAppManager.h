#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class GameObject;
struct FunctionResult;

// The premium shop's purchases and its info panel. Paper and glue are bought for gold; gold packs and
// premium guns are granted by the backend. Each outcome is shown on the info panel, which closes 4 s
// later and opens the shop again, so slot counts and level locks are fresh after every sale.
class InAppManager : public Component {
public:
    // Children "bg/paper" (backdrop) and "Text" (label). Without it the panel work and its sound are
    // skipped; requests, balances and the reopening still happen.
    Ref<GameObject> infoPanel;
    // How often a gold pack or premium gun request is sent again after a transport error before the
    // failure message is shown instead.
    int maxResends = 3;

    void BuyPremiumPapers(int numberOfPurchase);
    void BuyPremiumGlues(int numberOfPurchase);
    void BuyPremiumPaperGlues();
    void BuyPremiumGolds(int numberOfPurchase);
    void BuyPremiumPaperGun();
    void BuyPremiumBulletGun();
    void BuyPremiumLaserGun();
    void BuyPremiumElectroGun();
    void BuyPremiumGrenadeGun();
    void BuyPremiumRocketsGun();
    // Gun kind 0 to 5, as the six operations above.
    void BuyPremiumGun(int kind);
    void FailPurchase();
    // Hides the info panel and opens the shop again (with the wait overlay); called by name 4 s after
    // every message, also by the research and upgrade screens.
    void CloseLoadMenu();

    // Sound, message of key on the panel, and CloseLoadMenu 4 s later.
    void MessageStep(const std::string &sound, const std::string &key);

private:
    void ProcessingStep();
    void BuyPaperGlue(int goldPrice, int paper, int glue, const std::string &itemName);
    void SendGolds(int amount, int attempt);
    void SendPremiumGun(int kind, int attempt);
};
