#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class CarouselBox;
class GameObject;
class Text;
struct FunctionResult;

// The pen editor or the tank editor (the four texts tell them apart): a carousel of every item of its
// kind where the item in the middle is the displayed one. Each frame it shows whether that item is owned,
// its prices, whether the player's level allows buying it, and its stats against the equipped item. It
// equips an owned item and buys one through the backend; pen 1 is unlocked by a rewarded video.
class PencilAndTankEdit : public Component {
public:
    // The tank editor sets "availableTanks", "currentTank" and its own two function names.
    std::string availableItemsString = "availablePens";
    std::string currentItemString = "currentPen";
    std::string equipString = "EquipePen";
    std::string unlockString = "UnlockPen";

    // The carousel's root; its active children are the boxes.
    Ref<GameObject> listBank;
    // Holds "container/paper", "container/glue", "container/gold" and "container/video", each with a "Text".
    Ref<GameObject> buyButton;
    // The purchase window, with the panels "shop APPLY" and "notification APPLY".
    Ref<GameObject> vereficationMenu;
    std::vector<Ref<Text>> stateValueText;
    std::vector<Ref<Text>> diffStateValueText;

    // Entry k is 1 when item k is owned.
    std::vector<int> availabelItems;
    int currentItemNum = 0;
    std::vector<Ref<CarouselBox>> listBoxes;
    bool isActiveBuyButton = false;
    int currentDisplayItem = 0;
    bool isDataLoaded = false;
    bool isInited = false;

    void Awake() override;
    void Update() override;

    // Runs once per instance; later calls do nothing.
    void Initialize();
    // Reads the ownership list and the equipped id, redraws the boxes and shows the editor.
    void UpdateMenu();
    // The last box whose world x lies strictly within 150 of the middle; none keeps the last id.
    void GetCurrentDisplayItem();
    void SaveButton();
    void BuyButton();
    // Buys the displayed item (pen 1 after its video, also when the carousel has moved since).
    void ConfirmTransaction();

    bool IsPen() const { return availableItemsString == "availablePens"; }
    bool IsTank() const { return availableItemsString == "availableTanks"; }
    bool Owned(int id) const;

private:
    void DrawBoxes();
    void DrawBuyButton();
    void DrawStats();
    void OnUnlockAnswer(const FunctionResult &answer, int item);
    void SetNotice(const std::string &text, bool buttonOn);
    GameObject *WindowPart(const std::string &path) const;
    // Set while the video that unlocks pen 1 runs, so its reward buys pen 1 whatever is centred then.
    bool videoUnlockPending = false;
};
