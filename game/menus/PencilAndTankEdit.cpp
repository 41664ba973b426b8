/*
 * Runs a carousel editor for either pens or tank bodies, as IsPen and IsTank decide. UpdateMenu
 * reads the owned list and the equipped item from the server, draws the boxes and sets
 * isDataLoaded; from then on each frame picks the centred item and redraws the buy button and the
 * statistics for it. SaveButton equips that item. BuyButton opens the purchase window or a video,
 * ConfirmTransaction sends the unlock, and OnUnlockAnswer shows the outcome and, on success,
 * starts UpdateMenu again. Requests arm the connection watchdog, and their answer handlers disarm
 * it.
 */
#include "game/menus/PencilAndTankEdit.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/account/ProfileText.h"
#include "game/armoury/ShopMenuPencil.h"
#include "game/foundation/AssetManager.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/menus/MenuAnswers.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "ui/Button.h"
#include "ui/CarouselBox.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {
const Color Green{0, 1, 0, 1};
const Color Red{1, 0, 0, 1};
// Prefs returns a reference, so it needs a lasting empty list to give back while no preferences
// exist.
const GameCloudPreference::List NoList;

void PlaySound(const char *code) {
    SoundManagerUI::Play(code);
}

std::string Localized(const char *key) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
}

// Item ids index title-data lists that may be shorter than the carousel.
std::optional<int> At(const GameCloudPreference::List &list, int id) {
    // A list of three answers ids 0 to 2; id 3 or -1 gives no value, and the caller chooses what
    // that means.
    if (id < 0 || static_cast<size_t>(id) >= list.size())
        return std::nullopt;
    return list[static_cast<size_t>(id)];
}

const GameCloudPreference::List &Prefs(GameCloudPreference::List GameCloudPreference::*member) {
    return GameCloudPreference::instance ? GameCloudPreference::instance->*member : NoList;
}

// A missing root or path gives null, which Show and TextOf accept, so a layout without some part
// is simply not drawn there.
GameObject *Part(const Ref<GameObject> &root, const std::string &path) {
    Transform *found = root ? root->transform()->Find(path) : nullptr;
    return found ? found->gameObject() : nullptr;
}

void Show(GameObject *go, bool shown) {
    if (go)
        go->SetActive(shown);
}

Text *TextOf(GameObject *go) {
    return go ? go->GetComponent<Text>() : nullptr;
}

// "+d" in green at 0 or more, "d" in red below.
void WriteDifference(Text *label, const std::string &magnitude, bool negative) {
    if (!label)
        return;
    // A negative magnitude already carries its minus: "-3" stays "-3" in red, while "0" becomes
    // "+0" in green.
    label->text = negative ? magnitude : "+" + magnitude;
    label->color = negative ? Red : Green;
}

// The shortest text that reads back as the same float.
std::string Shortest(float value) {
    char buffer[32];
    // to_chars writes no terminator, so the string is built from the start and end pointers.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// The tank body's health or speed from the balance, by the body's type and level.
std::optional<float> TankStat(int id, bool health) {
    // Checked here: the registry logs every index it does not hold, and this runs every frame.
    AssetManager *assets = AssetManager::instance;
    bool known = assets && id >= 0 && static_cast<size_t>(id) < assets->tankBodies.size();
    const AssetManager::BodyTemplate *body = known ? assets->GetTankBodyByIndex(id) : nullptr;
    GameCloudPreference *prefs = GameCloudPreference::instance;
    if (!body || !prefs)
        return std::nullopt;
    // Type and level become offsets from the first enum value, so a Light body at Level1 is row 0,
    // column 0. The range check below must stay ahead of the table access.
    int type = static_cast<int>(body->tankType) - static_cast<int>(TankType::Light);
    int level = static_cast<int>(body->tankLevel) - static_cast<int>(TankLevel::Level1);
    if (type < 0 || type > 2 || level < 0 || level > 2)
        return std::nullopt;
    // Rows follow the type offset and columns the level offset; both tables must keep the order of
    // the enums, or a body gets another one's value.
    float *healths[3][3] = {{&prefs->smallTank_1_Health, &prefs->smallTank_2_Health, &prefs->smallTank_3_Health},
                            {&prefs->mediumTank_1_Health, &prefs->mediumTank_2_Health, &prefs->mediumTank_3_Health},
                            {&prefs->heavyTank_1_Health, &prefs->heavyTank_2_Health, &prefs->heavyTank_3_Health}};
    float *speeds[3][3] = {{&prefs->smallTank_1_Speed, &prefs->smallTank_2_Speed, &prefs->smallTank_3_Speed},
                           {&prefs->mediumTank_1_Speed, &prefs->mediumTank_2_Speed, &prefs->mediumTank_3_Speed},
                           {&prefs->heavyTank_1_Speed, &prefs->heavyTank_2_Speed, &prefs->heavyTank_3_Speed}};
    return *(health ? healths : speeds)[type][level];
}

std::string MessageValue(const FunctionResult &answer) {
    if (!answer.result.is_object())
        return "";
    // An answer without a text outcome yields an empty string, which OnUnlockAnswer handles as a
    // refusal.
    auto value = answer.result.find("messageValue");
    return value != answer.result.end() && value->is_string() ? value->get<std::string>() : "";
}

// The function's log lines one by one, then its outcome.
std::string LogAnswer(const FunctionResult &answer) {
    for (const std::string &line : answer.logs)
        Log::Info(line);
    std::string message = MessageValue(answer);
    Log::Info("FULL RESULT: " + message);
    return message;
}

std::string PriceText(GameCloudPreference::List GameCloudPreference::*list, int id) {
    std::optional<int> price = At(Prefs(list), id);
    // A missing price is sent as an empty string, which differs from a price of 0.
    return price ? std::to_string(*price) : "";
}
} // namespace

void PencilAndTankEdit::Awake() {
    Initialize();
}

void PencilAndTankEdit::Initialize() {
    // Both Awake and UpdateMenu come here; whichever runs first collects the boxes, and later
    // calls change nothing.
    if (isInited)
        return;
    isInited = true;
    availabelItems.clear();
    currentDisplayItem = 0;
    isDataLoaded = false;
    listBoxes.clear();
    if (!listBank)
        return;
    for (Transform *child : listBank->transform()->Children())
        if (child->gameObject()->activeSelf())
            if (CarouselBox *box = child->gameObject()->GetComponent<CarouselBox>())
                listBoxes.emplace_back(box);
}

bool PencilAndTankEdit::Owned(int id) const {
    // The position in the list is the item id and only the value 1 means owned: with "1,0,1" items
    // 0 and 2 are owned.
    return id >= 0 && static_cast<size_t>(id) < availabelItems.size() && availabelItems[static_cast<size_t>(id)] == 1;
}

void PencilAndTankEdit::UpdateMenu() {
    Initialize();
    // Lowered before the list is emptied, because Update would otherwise take every item for
    // unowned until the answer arrives.
    isDataLoaded = false;
    availabelItems.clear();
    StableConnectionSecure::Arm();
    Ref<PencilAndTankEdit> self(this);
    // The callbacks get their own copies of the keys, since they can run after this method has
    // returned.
    std::string listKey = availableItemsString, currentKey = currentItemString;
    Backend::Client().GetUserData(
        {listKey, currentKey},
        [self, listKey, currentKey](const UserDataMap &data) {
            // A missing or unreadable value counts as nothing owned and item 0 equipped; the backend
            // checks every equip and purchase anyway.
            auto found = data.find(currentKey);
            std::optional<int> current = found != data.end() ? ProfileText::Int(found->second.value) : std::nullopt;
            if (!current)
                Log::Error("Editor: user data '" + currentKey + "' is missing or unreadable");
            self->currentItemNum = current.value_or(0);
            found = data.find(listKey);
            if (found == data.end())
                Log::Error("Editor: user data '" + listKey + "' is missing");
            else
                for (const std::string &part : ProfileText::Split(found->second.value)) {
                    std::optional<int> owned = ProfileText::Int(part);
                    if (!owned)
                        Log::Error("Editor: '" + listKey + "' holds '" + part + "', not an integer");
                    // An unreadable part is stored as 0 rather than dropped, so later items keep
                    // their ids: "1,x,1" becomes 1, 0, 1.
                    self->availabelItems.push_back(owned.value_or(0));
                }
            // The boxes need both values read above, and they are drawn before Update is let in
            // and before the panel shows.
            self->DrawBoxes();
            self->isDataLoaded = true;
            if (EditMenu *edit = FindObjectOfType<EditMenu>()) {
                if (self->IsPen())
                    edit->StatePencilUI(true);
                else if (self->IsTank())
                    edit->StateTankUI(true);
            }
            StableConnectionSecure::Disarm();
        },
        [listKey, currentKey](const BackendError &e) {
            // After a failed read isDataLoaded stays false, so Update draws nothing until another
            // UpdateMenu succeeds.
            Log::Error("Editor: cannot read user data '" + listKey + "' and '" + currentKey + "': " + e.message);
        },
        Guard());
}

void PencilAndTankEdit::DrawBoxes() {
    const GameCloudPreference::List &levels =
        Prefs(IsPen() ? &GameCloudPreference::pencilLevels : &GameCloudPreference::tankLevels);
    for (const Ref<CarouselBox> &box : listBoxes) {
        if (!box)
            continue;
        int id = box->itemId;
        Ref<GameObject> root(box->gameObject());
        GameObject *lock = Part(root, "lock");
        // An owned item loses its lock whatever its level, and only the equipped one carries the
        // "used" mark.
        if (Owned(id)) {
            if (GameObject *icon = Part(root, "icon"))
                if (Image *image = icon->GetComponent<Image>())
                    image->color = Color::white();
            Show(lock, false);
            Show(Part(root, "used"), id == currentItemNum);
            continue;
        }
        Show(Part(root, "used"), false);
        std::optional<int> level = At(levels, id);
        // At player level 3 an item of level 5 gets "5" written on its lock. At level 5 or above
        // the lock hides though the item is still unowned, and an item with no listed level keeps
        // its lock as it was.
        if (level && StaticVariables::Level < *level) {
            if (Text *label = TextOf(Part(root, "lock/Text/Text (1)")))
                label->text = std::to_string(*level);
        } else if (level) {
            Show(lock, false);
        }
    }
}

void PencilAndTankEdit::Update() {
    if (!isDataLoaded)
        return;
    // The displayed item comes first, since the ownership test, the buy button and the statistics
    // all depend on it.
    GetCurrentDisplayItem();
    isActiveBuyButton = !Owned(currentDisplayItem);
    DrawBuyButton();
    DrawStats();
}

void PencilAndTankEdit::GetCurrentDisplayItem() {
    for (const Ref<CarouselBox> &box : listBoxes) {
        if (!box)
            continue;
        float x = box->transform()->position().x;
        // Both limits are exclusive. If several boxes are inside, the last in the list wins; if
        // none is, as between two items, the previous one stays displayed.
        if (x > -150.0f && x < 150.0f)
            currentDisplayItem = box->itemId;
    }
}

void PencilAndTankEdit::DrawBuyButton() {
    if (!buyButton)
        return;
    int id = currentDisplayItem;
    bool pen = IsPen();
    auto container = [&](const char *name) {
        std::string path = "container/";
        return Part(buyButton, path += name);
    };
    // Pen 1 is paid for with a video, so the currency rows give way to the number of videos
    // needed.
    if (pen && id == 1) {
        for (const char *name : {"paper", "glue", "gold"})
            Show(container(name), false);
        Show(container("video"), true);
        constexpr int pen1Videos = 1;
        if (Text *label = TextOf(Part(buyButton, "container/video/Text")))
            label->text = std::to_string(pen1Videos);
    } else {
        using L = GameCloudPreference::List GameCloudPreference::*;
        const std::pair<const char *, L> prices[] = {
            {"paper", pen ? &GameCloudPreference::pencilPaperPrices : &GameCloudPreference::tankPaperPrices},
            {"glue", pen ? &GameCloudPreference::pencilGluePrices : &GameCloudPreference::tankGluePrices},
            {"gold", pen ? &GameCloudPreference::pencilGoldPrices : &GameCloudPreference::tankGoldPrices}};
        for (const auto &[name, list] : prices) {
            // No listed price and a price of 0 look the same here: the row is hidden.
            int price = At(Prefs(list), id).value_or(0);
            Show(container(name), price != 0);
            if (price != 0)
                if (Text *label = TextOf(Part(buyButton, std::string("container/") + name + "/Text")))
                    label->text = std::to_string(price);
        }
        Show(container("video"), false);
    }
    // Without a level for the item it cannot be bought.
    std::optional<int> level =
        At(Prefs(pen ? &GameCloudPreference::pencilLevels : &GameCloudPreference::tankLevels), id);
    // Pen 1 is a video offer: usable only while a video is loaded, as the switcher keeps it every step.
    bool videoReady = !(pen && id == 1) || (AdsManager::instance && AdsManager::instance->IsLoaded());
    // A level equal to the item's is enough: level 5 can buy a level 5 item, level 4 sees the
    // button disabled.
    if (Button *button = buyButton->GetComponent<Button>())
        button->interactable = level && StaticVariables::Level >= *level && videoReady;
    // An owned item has no buy button at all, whatever was set on it above.
    buyButton->SetActive(isActiveBuyButton);
}

void PencilAndTankEdit::DrawStats() {
    auto label = [](const std::vector<Ref<Text>> &list, size_t i) { return i < list.size() ? list[i].get() : nullptr; };
    if (IsPen()) {
        const GameCloudPreference::List &accuracy = Prefs(&GameCloudPreference::pencilsAccuracy);
        int shown = At(accuracy, currentDisplayItem).value_or(0);
        // Measured against the equipped pen: 80 shown and 70 equipped gives "+10", and the
        // equipped pen itself gives "+0". A missing accuracy counts as 0.
        int difference = shown - At(accuracy, currentItemNum).value_or(0);
        for (const Ref<Text> &text : stateValueText)
            if (text)
                text->text = std::to_string(shown);
        // For pens every label gets the same number, whereas for tanks label 0 is health and label
        // 1 is speed.
        for (const Ref<Text> &text : diffStateValueText)
            WriteDifference(text.get(), std::to_string(difference), difference < 0);
        return;
    }
    if (!IsTank())
        return;
    std::optional<float> health = TankStat(currentDisplayItem, true), speed = TankStat(currentDisplayItem, false);
    float equippedHealth = TankStat(currentItemNum, true).value_or(0.0f);
    float equippedSpeed = TankStat(currentItemNum, false).value_or(0.0f);
    // An unknown value leaves the label's old text in place, while the difference below counts it
    // as 0.
    if (Text *text = label(stateValueText, 0); text && health)
        text->text = Shortest(*health);
    if (Text *text = label(stateValueText, 1); text && speed)
        text->text = Shortest(*speed);
    // Each health is cut to a whole number before the subtraction, so 100.9 against 99.1 gives 1,
    // not 1.8.
    int healthDifference =
        static_cast<int>(std::trunc(health.value_or(0.0f))) - static_cast<int>(std::trunc(equippedHealth));
    WriteDifference(label(diffStateValueText, 0), std::to_string(healthDifference), healthDifference < 0);
    // Rounded before the sign is chosen, so a difference that shows as 0.0 is never a red "-0.0".
    float speedDifference = std::round((speed.value_or(0.0f) - equippedSpeed) * 10.0f) / 10.0f;
    char buffer[32];
    // A difference of -0.04 rounds to negative zero, which compares equal to 0 and is replaced
    // here; the label then reads "+0.0" in green. A difference of -0.26 reads "-0.3" in red.
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(speedDifference == 0.0f ? 0.0f : speedDifference));
    WriteDifference(label(diffStateValueText, 1), buffer, speedDifference < 0.0f);
}

void PencilAndTankEdit::SaveButton() {
    int id = currentDisplayItem;
    // The equipped item needs no request, and an unowned one must go through BuyButton.
    if (id == currentItemNum || !Owned(id))
        return;
    StableConnectionSecure::Arm();
    Backend::Client().ExecuteFunction(
        equipString, {{"currentItem", std::to_string(id)}},
        [](const FunctionResult &answer) {
            // The outcome is only logged: currentItemNum and the "used" marks keep their values
            // until UpdateMenu next reads them from the server.
            LogAnswer(answer);
            StableConnectionSecure::Disarm();
        },
        [](const BackendError &) { Log::Error("Can't save new PEN/TANK"); }, Guard());
}

GameObject *PencilAndTankEdit::WindowPart(const std::string &path) const {
    return Part(vereficationMenu, path);
}

void PencilAndTankEdit::BuyButton() {
    if (IsPen() && currentDisplayItem == 1) {
        // The ads service calls ConfirmTransaction once the video has been watched to its end.
        videoUnlockPending = true;
        if (AdsManager::instance)
            AdsManager::instance->ShowRewardedVideo(AdsManager::OpenPen_1, "none");
        else
            Log::Error("No ads service for the pen 1 video");
        return;
    }
    // Cleared so that a video left unfinished earlier cannot turn this purchase into one of pen 1.
    videoUnlockPending = false;
    Show(vereficationMenu.get(), true);
    Show(WindowPart("shop APPLY"), true);
    // The notice cannot be confirmed until an outcome is known; SetNotice enables the button
    // again.
    if (GameObject *apply = WindowPart("notification APPLY/apply BTN"))
        if (Button *button = apply->GetComponent<Button>())
            button->interactable = false;
}

void PencilAndTankEdit::SetNotice(const std::string &text, bool buttonOn) {
    if (Text *label = TextOf(WindowPart("notification APPLY/Text")))
        label->text = text;
    // False leaves the button as it is and does not disable it; callers that need it off do so
    // themselves.
    if (buttonOn)
        if (GameObject *apply = WindowPart("notification APPLY/apply BTN"))
            if (Button *button = apply->GetComponent<Button>())
                button->interactable = true;
}

void PencilAndTankEdit::ConfirmTransaction() {
    bool pen = IsPen();
    // The carousel may have moved during the video, so a pending video means pen 1 whichever pen
    // is now displayed. Otherwise the displayed item is the one bought.
    int item = pen && videoUnlockPending ? 1 : currentDisplayItem;
    // Used up at once, so one video counts for one unlock request.
    videoUnlockPending = false;
    if (pen && item == 1) {
        // After the video the window opens straight on its notice panel.
        Show(vereficationMenu.get(), true);
        if (ShopMenuPencil *panels = vereficationMenu ? vereficationMenu->GetComponent<ShopMenuPencil>() : nullptr)
            panels->StateNotificationApply(true);
        if (GameObject *apply = WindowPart("notification APPLY/apply BTN"))
            if (Button *button = apply->GetComponent<Button>())
                button->interactable = false;
    }
    // Stands as the waiting text until the answer or the error replaces it.
    SetNotice(".  .  .", false);

    std::string gold =
        PriceText(pen ? &GameCloudPreference::pencilGoldPrices : &GameCloudPreference::tankGoldPrices, item);
    std::string glue =
        PriceText(pen ? &GameCloudPreference::pencilGluePrices : &GameCloudPreference::tankGluePrices, item);
    std::string paper =
        PriceText(pen ? &GameCloudPreference::pencilPaperPrices : &GameCloudPreference::tankPaperPrices, item);
    // The change is made on a copy, so the item does not count as owned here before the server has
    // agreed.
    std::vector<int> owned = availabelItems;
    // The list can be shorter than the carousel: owned "1,0" with item 3 grows to four entries and
    // is sent as "1,0,0,1".
    if (item >= 0 && static_cast<size_t>(item) >= owned.size())
        owned.resize(static_cast<size_t>(item) + 1, 0);
    std::string list;
    for (size_t p = 0; p < owned.size(); ++p) {
        list += p ? "," : "";
        list += static_cast<int>(p) == item ? std::string("1") : std::to_string(owned[p]);
    }

    StableConnectionSecure::Arm();
    Ref<PencilAndTankEdit> self(this);
    Backend::Client().ExecuteFunction(
        unlockString,
        {{"GluePrice", glue},
         {"PaperPrice", paper},
         {"GoldPrice", gold},
         {"availableItems", list},
         {"currentItem", std::to_string(item)}},
        [self, item](const FunctionResult &answer) { self->OnUnlockAnswer(answer, item); },
        [self](const BackendError &) {
            // The button comes back on so the notice can be dismissed; this path does not disarm
            // the watchdog.
            self->SetNotice(Localized("problem_inet"), true);
            Log::Error("Can't buy new PEN/TANK");
        },
        Guard());
}

// The item is the one the request was sent for, as the displayed one may have changed while
// waiting.
void PencilAndTankEdit::OnUnlockAnswer(const FunctionResult &answer, int item) {
    std::string message = LogAnswer(answer);
    if (message == "GOOD") {
        PlaySound("13,0");
        // Must come before UpdateMenu, which arms the watchdog for its own read; disarming
        // afterwards would leave that read unwatched.
        StableConnectionSecure::Disarm();
        // Ownership is read again from the server instead of being set locally, which also redraws
        // the locks.
        UpdateMenu();
        if (AnalyticsManager *analytics = AnalyticsManager::instance) {
            // The name of the unlock function decides whether a pen or a tank purchase is
            // reported.
            if (unlockString == "UnlockPen")
                analytics->BuyPencil(item);
            else
                analytics->BuyTank(item);
        }
        // What the server charged, not the prices this screen sent.
        MenuAnswers::ApplyBalances(answer);
        SetNotice(Localized("shop_text_notification_buy"), true);
    } else if (message == "MONEY_PROBLEM") {
        StableConnectionSecure::Disarm();
        PlaySound("3,0");
        SetNotice(Localized("no_many"), true);
    } else {
        // A refused video, an item owned already or out of reach: the notice says why and closes as usual.
        StableConnectionSecure::Disarm();
        PlaySound("3,0");
        SetNotice(MenuAnswers::RefusalText(message), true);
    }
}
