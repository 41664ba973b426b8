/*
 * Runs one inventory cell: its look, selling or repairing its gun, buying the next cell, and
 * loading the gun into the upgrade screen. Sale, repair and cell purchase share a pattern: a Try
 * method gets the price, fills a confirmation window and binds its button; the confirm sends the
 * request and writes the outcome into the same window. sellPriceGlue and sellPricePaper carry the
 * quote between the two steps, for sale and repair alike. The upgrade load runs from
 * DrawingGunUpgrade through two inventory reads to GetTimeNow and hands its data over in static
 * fields.
 */
#include "game/armoury/ItemInveroryCells.h"

#include <cctype>
#include <optional>

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/account/LoadDataGun.h"
#include "game/account/ProfileText.h"
#include "game/armoury/GunUpgrade.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/SaveManager.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/EditMenu.h"
#include "game/menus/MenuAnswers.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/MobileNotificationManager.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {
const Color NormalTint{0.23922f, 0.44706f, 0.61961f, 1.0f};
constexpr const char *Waiting = ". . .";

// Without a localization manager the key itself is shown, so the text is never empty for want of
// one.
std::string Localized(const std::string &key) {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
}

void Show(const std::vector<Ref<GameObject>> &group, bool shown) {
    for (const Ref<GameObject> &go : group)
        if (go)
            go->SetActive(shown);
}

// A confirmation window of the menu's main canvas, by its path; nullptr, logged, when the scene lacks it.
GameObject *Window(const char *path) {
    Canvas *canvas = FindObjectOfType<Canvas>();
    if (!canvas) {
        Log::Error(std::string("No canvas holds ") + path);
        return nullptr;
    }
    return canvas->FindChild(path);
}

// Finds a component by the path of its object below the window. A null window gives nullptr
// silently, as Window has dealt with that case; a missing object or component is logged. SetText
// and SetResultButton build on this, so callers may pass a null window to them. The paths are
// object names in the scene: renaming an object there breaks the lookup.
template <class T> T *Part(GameObject *window, const std::string &path) {
    Transform *found = window ? window->transform()->Find(path) : nullptr;
    T *part = found ? found->gameObject()->GetComponent<T>() : nullptr;
    if (!part && window)
        Log::Error("\"" + window->name + "\" has no " + path);
    return part;
}

void SetText(GameObject *window, const std::string &path, const std::string &value) {
    if (Text *text = Part<Text>(window, path))
        text->text = value;
}

// Locks or frees the button that closes the result panel. Each request locks it through
// StartResult and must free it once the outcome is written.
void SetResultButton(GameObject *window, bool interactable) {
    if (Button *button = Part<Button>(window, "notification APPLY/apply BTN"))
        button->interactable = interactable;
}

// The confirm step: the result panel waits, its button locked until the answer.
void StartResult(GameObject *window) {
    SetText(window, "notification APPLY/Text", Waiting);
    SetResultButton(window, false);
}

// The text is set before the button is freed, so the player cannot dismiss the panel while it
// still shows the waiting dots.
void EndResult(GameObject *window, const std::string &text) {
    SetText(window, "notification APPLY/Text", text);
    SetResultButton(window, true);
}

// The quote panel's confirm acts for the latest quote only: the run-time listeners of earlier quotes go.
void BindConfirm(GameObject *window, std::function<void()> confirm) {
    if (Button *button = Part<Button>(window, "shop APPLY/apply BTN")) {
        // Without this, a second quote would add a second listener, and one click would then send
        // two requests.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(confirm));
    }
}

void LogLines(const FunctionResult &r) {
    for (const std::string &line : r.logs)
        Log::Info(line);
}

// "messageValue", logged; nothing, logged, when the answer has none.
std::optional<std::string> Status(const FunctionResult &r, const std::string &function) {
    // The backend's log lines are written first, so they are kept even when the answer has no
    // usable status.
    LogLines(r);
    if (!r.result.is_object() || !r.result.contains("messageValue") || !r.result["messageValue"].is_string()) {
        Log::Error(function + " answered without a status");
        return std::nullopt;
    }
    std::string status = r.result["messageValue"].get<std::string>();
    Log::Info("FULL RESULT: " + status);
    return status;
}

// An integer member given as a number or a decimal text; nothing, logged, otherwise.
std::optional<int> Amount(const FunctionResult &r, const char *member, const std::string &function) {
    if (r.result.is_object() && r.result.contains(member)) {
        const nlohmann::json &value = r.result[member];
        // The range is tested on the 64-bit value before narrowing. 250 passes, 3000000000 does
        // not fit an int and is refused, and 12.5 fails as it is no integer.
        if (value.is_number_integer() && value.get<long long>() >= INT32_MIN && value.get<long long>() <= INT32_MAX)
            return value.get<int>();
        // A price sent as the text "250" gives the same result as the number 250.
        if (value.is_string())
            if (std::optional<int> parsed = ProfileText::Int(value.get<std::string>()))
                return parsed;
    }
    Log::Error(function + " answered no readable '" + member + "'");
    return std::nullopt;
}

AttributesOfChanges *Hub() {
    return FindObjectOfType<AttributesOfChanges>();
}

// The reminder's name is the prefix plus the gun's instance id, so "A1" gives "gunUpgradeA1". It
// must match the name the reminder was registered under, or nothing is cancelled.
void CancelUpgradeReminder(const std::string &id) {
    if (MobileNotificationManager::instance)
        MobileNotificationManager::instance->CancelNotification("gunUpgrade" + id);
}


} // namespace

// Looks the edit screen up on first use and keeps it in EditMenuCS, so repeated calls are cheap.
// If the reference is empty the search is made again. The result can be null, so callers test it.
EditMenu *ItemInveroryCells::Menu() {
    if (!EditMenuCS)
        EditMenuCS = FindObjectOfType<EditMenu>();
    return EditMenuCS.get();
}

// The frame picture sits on the same object as iconUI, so no separate reference is kept for it.
// Null when either is missing.
Image *ItemInveroryCells::Frame() const {
    return iconUI ? iconUI->gameObject()->GetComponent<Image>() : nullptr;
}

// Looks 0, 1 and 2 each show one of the groups FilledCell, OpenCell and ClosedCell and hide the
// other two. Look 3, the premium offer, changes single parts instead and leaves the filled and
// closed groups as they are.
void ItemInveroryCells::StateInverotyCells(int index) {
    switch (index) {
    case 0:
        Show(FilledCell, true);
        Show(OpenCell, false);
        Show(ClosedCell, false);
        break;
    case 1:
        Show(FilledCell, false);
        Show(OpenCell, true);
        Show(ClosedCell, false);
        break;
    case 2:
        Show(FilledCell, false);
        Show(OpenCell, false);
        Show(ClosedCell, true);
        // Stays set when another look is applied later; clearUsedGun takes it back.
        lockCells = true;
        break;
    case 3:
        if (Image *frame = Frame()) {
            frame->sprite = premiumGun;
            frame->color = Color::white();
        }
        // Only the first object of the open group makes way for the shop button; clearUsedGun
        // shows it again.
        if (!OpenCell.empty() && OpenCell[0])
            OpenCell[0]->SetActive(false);
        if (shopPremiumBtn)
            shopPremiumBtn->SetActive(true);
        if (icon && Menu())
            icon->sprite = Menu()->SlotControllerClass.premiumCells;
        break;
    default:
        Log::Error("Inventory cell look " + std::to_string(index) + " does not exist");
        return;
    }
    // Records the current look as one flag among three: look 1 gives false, true, false. Look 3
    // has no flag, so all three become false. An unknown look has already returned and keeps the
    // old flags.
    for (int i = 0; i < 3; ++i)
        ST_Cells[static_cast<size_t>(i)] = i == index;
}

// Dims the gun to half and shows the mark when the slot's flag says it is in use. An index that is
// no slot counts as not used, so the cell is drawn normally.
void ItemInveroryCells::usedGun(int index) {
    bool used = false;
    if (StaticVariables::IsSlot(index)) {
        // A copy is lowered, so the stored flag keeps its spelling and "True", "TRUE" and "true"
        // all match. The cast to unsigned char is needed because tolower is undefined for negative
        // char values.
        std::string flag = StaticVariables::UsedGun[static_cast<size_t>(index)];
        for (char &c : flag)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        used = flag == "true";
    }
    if (iconUI)
        iconUI->alpha = used ? 0.5f : 1.0f;
    if (textUsed)
        textUsed->SetActive(used);
}

// Returns the cell to a neutral state before it is filled anew: place in the list, id, lock,
// dimming and the premium parts that look 3 changed. It does not touch the three groups or
// ST_Cells, so a look has to be applied with StateInverotyCells as well.
void ItemInveroryCells::clearUsedGun() {
    transform()->SetSiblingIndex(indexCellsPosition);
    ID.clear();
    lockCells = false;
    if (!OpenCell.empty() && OpenCell[0])
        OpenCell[0]->SetActive(true);
    if (shopPremiumBtn)
        shopPremiumBtn->SetActive(false);
    if (iconUI)
        iconUI->alpha = 1.0f;
    b_premium = false;
    if (Image *frame = Frame()) {
        frame->sprite = normalGun;
        frame->color = NormalTint;
    }
    if (icon && Menu())
        icon->sprite = Menu()->SlotControllerClass.normalCells;
    if (textUsed)
        textUsed->SetActive(false);
}

// Shows one of two buttons in the same place: 1 gives repair, any other value gives upgrade. The
// buttons are found by object name within FilledCell, so those names must stay as they are in the
// scene.
void ItemInveroryCells::SetActivePerairButton(int needRepair) {
    GameObject *upgrade = nullptr, *repair = nullptr;
    for (const Ref<GameObject> &go : FilledCell) {
        if (!go)
            continue;
        if (go->name == "upgrade btn")
            upgrade = go.get();
        else if (go->name == "repair btn")
            repair = go.get();
    }
    // Both must be found before either is switched; otherwise the cell could end with both buttons
    // shown or none.
    if (!upgrade || !repair) {
        Log::Error("Repair Button and Upgrade Button did not found");
        return;
    }
    repair->SetActive(needRepair == 1);
    upgrade->SetActive(needRepair != 1);
}

void ItemInveroryCells::SelectedUse() {
    if (EditMenu *menu = Menu())
        menu->UpdateDataGunClass.SaveUsedApply(ID);
    SoundManagerUI::Play("4,0");
}

// First step of a sale: asks for the price of this gun and opens the window with it. Nothing is
// sold until the player confirms and SellWeapon runs.
void ItemInveroryCells::TrySellGun() {
    EditMenu *menu = Menu();
    if (!menu)
        return;
    // Paired with SendingSuccessful, which the price answer and the transport error both call.
    menu->StartSuccessful();
    SoundManagerUI::Play("0,0");
    StableConnectionSecure::Arm();
    Ref<ItemInveroryCells> self(this);
    Backend::Client().ExecuteFunction(
        "GetWeaponPrice", {{"InstanceItemID", ID}},
        [self](const FunctionResult &r) {
            LogLines(r);
            if (r.result.is_object() && r.result.contains("messageValue") && r.result["messageValue"].is_string())
                Log::Info("FULL RESULT: " + r.result["messageValue"].get<std::string>());
            // A refused quote (a gun that is not the player's, or gone) says why and leaves the menu usable.
            if (std::string status = MenuAnswers::Status(r); !status.empty() && status != "GOOD") {
                if (EditMenu *menu = self->Menu())
                    menu->ShowRefusal(status);
                StableConnectionSecure::Disarm();
                return;
            }
            // Both are read before the test, so an answer that lacks both prices logs both names.
            std::optional<int> glue = Amount(r, "GluePrice", "GetWeaponPrice"),
                               paper = Amount(r, "PaperPrice", "GetWeaponPrice");
            if (!glue || !paper)
                return;
            // Kept for SellWeapon, which sends the quoted prices back with the sale. A later
            // repair quote overwrites them.
            self->sellPriceGlue = *glue;
            self->sellPricePaper = *paper;
            if (EditMenu *menu = self->Menu())
                menu->SendingSuccessful();
            GameObject *window = Window(SellWindow);
            if (window) {
                window->SetActive(true);
                SetText(window, "shop APPLY/NameTExt", self->nameGun ? self->nameGun->text : "");
                SetText(window, "shop APPLY/item glue/GlueText", std::to_string(*glue));
                SetText(window, "shop APPLY/item paper/PaperText", std::to_string(*paper));
                // The click comes at any later time, outside the request and its Guard(), so the
                // cell may be gone by then and self is tested first.
                BindConfirm(window, [self] {
                    if (self)
                        self->SellWeapon();
                });
            }
            StableConnectionSecure::Disarm();
        },
        [self](const BackendError &e) {
            if (EditMenu *menu = self->Menu())
                menu->SendingSuccessful();
            Log::Error("Can't get price gun for sell: " + e.message);
        },
        Guard());
}

// Second step of a sale, run by the confirm button. It relies on the prices TrySellGun stored and
// on ID still naming the quoted gun.
void ItemInveroryCells::SellWeapon() {
    GameObject *window = Window(SellWindow);
    StartResult(window);
    StableConnectionSecure::Arm();
    Ref<ItemInveroryCells> self(this);
    Backend::Client().ExecuteFunction(
        "SellWeapon", {{"InstanceItemID", ID}, {"GluePrice", sellPriceGlue}, {"PaperPrice", sellPricePaper}},
        [self](const FunctionResult &r) {
            std::optional<std::string> status = Status(r, "SellWeapon");
            if (!status)
                return;
            // Looked up again, not captured from above: a plain pointer would not notice that the
            // window was destroyed while the request was under way.
            GameObject *window = Window(SellWindow);
            // Only a sale the backend made is credited: a refused one (a gun already sold) pays nothing.
            if (*status == "GOOD") {
                // The glue and paper the server paid, which need not be the quote.
                MenuAnswers::ApplyBalances(r);
                // Raised before the statistics text is loaded again below, so that the text can
                // include this sale.
                StaticVariables::GunsSold += 1;
                // The gun is gone, so a reminder about its running upgrade would point to nothing.
                CancelUpgradeReminder(self->ID);
                if (AnalyticsManager::instance)
                    AnalyticsManager::instance->SellWeapon(self->NameBasa);
                if (AttributesOfChanges *hub = Hub())
                    hub->statistic_section.LoadText();
                EndResult(window, Localized("shop_text_notification_sell"));
            } else {
                EndResult(window, Localized("market_sell_refused"));
            }
            StableConnectionSecure::Disarm();
        },
        [](const BackendError &e) {
            // The result button was locked by StartResult, so a transport error has to free it
            // too, or the player would be stuck in the window.
            EndResult(Window(SellWindow), Localized("problem_inet"));
            Log::Error("Can't sell the gun: " + e.message);
        },
        Guard());
}

// First step of a repair, built like TrySellGun. It stores its quote in the same two price fields
// and opens the repair window.
void ItemInveroryCells::TryRepairGun() {
    EditMenu *menu = Menu();
    if (!menu)
        return;
    menu->StartSuccessful();
    SoundManagerUI::Play("0,0");
    StableConnectionSecure::Arm();
    Ref<ItemInveroryCells> self(this);
    Backend::Client().ExecuteFunction(
        "GetRepairPrice", {{"InstanceItemID", ID}},
        [self](const FunctionResult &r) {
            std::optional<std::string> status = Status(r, "GetRepairPrice");
            if (!status)
                return;
            // Two statuses lead to a quote: "DURABILITY_PROBLEM" also carries prices and differs
            // only in the window's text. Anything else is shown as a refusal and opens no window.
            if (*status != "GOOD" && *status != "DURABILITY_PROBLEM") {
                if (EditMenu *menu = self->Menu())
                    menu->ShowRefusal(*status);
                StableConnectionSecure::Disarm();
                return;
            }
            std::optional<int> glue = Amount(r, "GluePrice", "GetRepairPrice"),
                               paper = Amount(r, "PaperPrice", "GetRepairPrice");
            if (!glue || !paper)
                return;
            self->sellPriceGlue = *glue;
            self->sellPricePaper = *paper;
            GameObject *window = Window(RepairWindow);
            std::string name = self->nameGun ? self->nameGun->text : "";
            // The gun's name stands on a second line, after a question for a normal repair or
            // after the notice that the gun is broken.
            if (*status == "GOOD")
                SetText(window, "shop APPLY/InfoText", Localized("market_repair_button") + "?\n" + name);
            else if (*status == "DURABILITY_PROBLEM")
                SetText(window, "shop APPLY/InfoText", Localized("gun_broken") + "\n" + name);
            if (EditMenu *menu = self->Menu())
                menu->SendingSuccessful();
            if (window) {
                window->SetActive(true);
                SetText(window, "shop APPLY/item glue/GlueText", std::to_string(*glue));
                SetText(window, "shop APPLY/item paper/PaperText", std::to_string(*paper));
                BindConfirm(window, [self] {
                    if (self)
                        self->RepairWeapon();
                });
            }
            StableConnectionSecure::Disarm();
            // Cleared once a repair quote has been shown, not when the repair is paid.
            SaveManager::globals.TUTORIAL_STEP_0_1 = false;
        },
        [self](const BackendError &e) {
            if (EditMenu *menu = self->Menu())
                menu->SendingSuccessful();
            Log::Error("Can't get the repair price: " + e.message);
        },
        Guard());
}

// Second step of a repair, run by the confirm button. Each status writes its own text and sound,
// and all of them then share the same ending: disarm, free the button and play the animation.
void ItemInveroryCells::RepairWeapon() {
    StartResult(Window(RepairWindow));
    StableConnectionSecure::Arm();
    Ref<ItemInveroryCells> self(this);
    Backend::Client().ExecuteFunction(
        "RepairWeapon", {{"InstanceItemID", ID}, {"GluePrice", sellPriceGlue}, {"PaperPrice", sellPricePaper}},
        [self](const FunctionResult &r) {
            std::optional<std::string> status = Status(r, "RepairWeapon");
            if (!status)
                return;
            GameObject *window = Window(RepairWindow);
            if (*status == "GOOD") {
                // Applied for "GOOD" alone; on a refusal the displayed balances stay as they were.
                MenuAnswers::ApplyBalances(r);
                if (AnalyticsManager::instance)
                    AnalyticsManager::instance->RepairWeapon(self->NameBasa);
                SoundManagerUI::Play("13,0");
                SetText(window, "notification APPLY/Text", Localized("gun_repaired"));
            } else if (*status == "MONEY_PROBLEM") {
                SoundManagerUI::Play("3,0");
                SetText(window, "notification APPLY/Text", Localized("no_many"));
            } else if (*status == "DURABILITY_PROBLEM") {
                // At this step the status means that the gun was removed, not that it is merely
                // broken as in the quote, so its upgrade reminder is cancelled as well.
                SoundManagerUI::Play("3,0");
                SetText(window, "notification APPLY/Text", Localized("gun_removed"));
                CancelUpgradeReminder(self->ID);
            } else {
                SoundManagerUI::Play("3,0");
                SetText(window, "notification APPLY/Text", MenuAnswers::RefusalText(*status));
            }
            // The button is freed for every status, since StartResult locked it whatever the
            // outcome would be.
            StableConnectionSecure::Disarm();
            SetResultButton(window, true);
            // Only the animation depends on the tank icon; without it the text and the button are
            // still right.
            if (Animator *tank = Part<Animator>(window, "notification APPLY/icon tank"))
                tank->CrossFadeInFixedTime("repair tank apply", 0.1f);
        },
        [](const BackendError &e) {
            EndResult(Window(RepairWindow), Localized("problem_inet"));
            Log::Error("Can't repair the gun: " + e.message);
        },
        Guard());
}

// Price of the cell after the openSlots already open, or -1, logged, when none is for sale.
// Callers must test for a negative value before they show or send it.
int ItemInveroryCells::NextCellPrice() const {
    const std::vector<int> *prices =
        GameCloudPreference::instance ? &GameCloudPreference::instance->slotPrices : nullptr;
    // The price list starts with the third cell: 2 open cells give entry 0, 4 give entry 2. With a
    // list of 3 prices, 5 open cells give entry 3, which is past the end, and 1 open cell gives
    // -1; both mean no sale.
    int position = openSlots - 2;
    if (!prices || position < 0 || position >= static_cast<int>(prices->size())) {
        Log::Error("No cell is for sale after cell " + std::to_string(openSlots));
        return -1;
    }
    return (*prices)[static_cast<size_t>(position)];
}

// First step of buying a cell. The number of open cells is read from the backend on each try, so
// the price follows purchases made since the last one. The price itself comes from the title list.
void ItemInveroryCells::TryOpenSlot() {
    EditMenu *menu = Menu();
    if (!menu)
        return;
    menu->StartSuccessful();
    StableConnectionSecure::Arm();
    Ref<ItemInveroryCells> self(this);
    Backend::Client().GetUserData(
        {"OpenCells"},
        [self](const UserDataMap &data) {
            auto found = data.find("OpenCells");
            // A missing key and a text that is no integer end the same way, with openSlots
            // unchanged.
            std::optional<int> open = found == data.end() ? std::nullopt : ProfileText::Int(found->second.value);
            if (!open) {
                Log::Error("Can't read the open cells");
                return;
            }
            // Must be stored before NextCellPrice is called, which reads it here and again in
            // OpenSlot.
            self->openSlots = *open;
            if (EditMenu *menu = self->Menu())
                menu->SendingSuccessful();
            int price = self->NextCellPrice();
            // No price means no window; the menu has already been released above, so the player
            // can go on.
            if (price < 0) {
                StableConnectionSecure::Disarm();
                return;
            }
            if (GameObject *window = Window(OpenSlotWindow)) {
                window->SetActive(true);
                SetText(window, "shop APPLY/item Gold/price", std::to_string(price));
                BindConfirm(window, [self] {
                    if (self)
                        self->OpenSlot();
                });
            }
            StableConnectionSecure::Disarm();
        },
        [self](const BackendError &e) {
            if (EditMenu *menu = self->Menu())
                menu->SendingSuccessful();
            Log::Error("Can't get open slots: " + e.message);
        },
        Guard());
}

void ItemInveroryCells::OpenSlot() {
    GameObject *window = Window(OpenSlotWindow);
    // Worked out again from openSlots instead of being passed in, so it equals the price shown in
    // the window. It is tested before StartResult: returning later would leave the result button
    // locked.
    int price = NextCellPrice();
    if (price < 0)
        return;
    StartResult(window);
    StableConnectionSecure::Arm();
    Ref<ItemInveroryCells> self(this);
    Backend::Client().ExecuteFunction(
        "OpenBaseSlot", {{"GoldPrice", price}},
        [self](const FunctionResult &r) {
            std::optional<std::string> status = Status(r, "OpenBaseSlot");
            if (!status)
                return;
            GameObject *window = Window(OpenSlotWindow);
            if (*status == "GOOD") {
                // openSlots is not raised here; the next TryOpenSlot reads the new number from the
                // backend.
                MenuAnswers::ApplyBalances(r);
                SetText(window, "notification APPLY/Text", Localized("market_text_chose_button"));
            } else if (*status == "MONEY_PROBLEM") {
                SetText(window, "notification APPLY/Text", Localized("no_many"));
            } else {
                SetText(window, "notification APPLY/Text", MenuAnswers::RefusalText(*status));
            }
            // Whatever the status, the player can close the window.
            SetResultButton(window, true);
            StableConnectionSecure::Disarm();
        },
        [](const BackendError &e) {
            EndResult(Window(OpenSlotWindow), Localized("problem_inet"));
            Log::Error("Can't open slot: " + e.message);
        },
        Guard());
}

// Puts this cell's gun on the upgrade panel. What the cell already knows is copied into the static
// fields at once; the state of a running upgrade has to come from the backend and follows through
// GetPlayerInventory.
void ItemInveroryCells::DrawingGunUpgrade() {
    // The panel keeps a reference to the cell; the static fields below are filled even when no
    // panel exists.
    if (GunUpgrade *upgrade = GunUpgrade::instance)
        upgrade->upgradeGunScriptCells = this;
    GunUpgrade::draftName = drawing;
    GunUpgrade::draftValue = drawingValue;
    GunUpgrade::nameGun = nameGun ? nameGun->text : std::string();
    GunUpgrade::nameBasa = NameBasa;
    GunUpgrade::ID_GUN = ID;
    GunUpgrade::iconGunSprite = icon ? icon->sprite : nullptr;
    GetPlayerInventory();
}

// First of two inventory reads: finds this gun by its instance id and takes the start time, row
// and branch of its running upgrade from the custom data. Success leads to
// GetPlayerInventoryUpgrade.
void ItemInveroryCells::GetPlayerInventory() {
    if (GunUpgrade *upgrade = GunUpgrade::instance)
        upgrade->SpinerState(true);
    EditMenu *menu = Menu();
    StableConnectionSecure::Arm();
    Ref<ItemInveroryCells> self(this);
    // The failure callback reports to the edit screen, not to the cell, so it holds its own
    // reference and tests it.
    Ref<EditMenu> failure(menu);
    Backend::Client().GetUserInventory(
        [self](const InventoryResult &inventory) {
            for (const ItemInstance &item : inventory.items) {
                if (item.instanceId != self->ID)
                    continue;
                // Returns a pointer into the item, with nullptr for a missing key, so an empty
                // text can be told from an absent one. All three keys are read before the test, so
                // each missing one is logged.
                auto read = [&](const char *key) -> const std::string * {
                    auto found = item.customData.find(key);
                    if (found == item.customData.end()) {
                        Log::Error("Gun " + item.instanceId + ": custom data '" + key + "' is missing");
                        return nullptr;
                    }
                    return &found->second;
                };
                const std::string *time = read("timeUpgrade"), *row = read("itemTimeUpgrade"),
                                  *value = read("valueTimeUpgrade");
                if (!time || !row || !value)
                    return;
                // Both numbers are parsed before any static field is written. A bad record
                // therefore changes none of the three, instead of mixing a new start time with an
                // old branch.
                std::optional<int> start = ProfileText::Int(*time), branch = ProfileText::Int(*value);
                if (!start || !branch) {
                    Log::Error("Gun " + item.instanceId + ": the running upgrade's time or branch is not a number");
                    return;
                }
                GunUpgrade::resultTimeUp = *start;
                GunUpgrade::resultItemNameUp = *row;
                GunUpgrade::valueItemUp = *branch;
                // Instance ids are taken as unique, so the first match ends the search.
                break;
            }
            Log::Info("<color=blue> Time " + std::to_string(GunUpgrade::resultTimeUp) + " UpgradeName " +
                      GunUpgrade::resultItemNameUp + " value upgrade " + std::to_string(GunUpgrade::valueItemUp) +
                      "</color>");
            StableConnectionSecure::Disarm();
            self->GetPlayerInventoryUpgrade();
        },
        [failure](const BackendError &e) {
            if (failure)
                failure->OnLoginFailure(e);
        },
        Guard());
}

// Second inventory read: rebuilds the per-slot gun data in StaticVariables, then starts the time
// check of the upgrade screen.
void ItemInveroryCells::GetPlayerInventoryUpgrade() {
    StableConnectionSecure::Arm();
    Ref<ItemInveroryCells> self(this);
    Ref<EditMenu> failure(Menu());
    Backend::Client().GetUserInventory(
        [self](const InventoryResult &inventory) {
            // Counts all items of the inventory, also those beyond the slots filled below.
            StaticVariables::itemGun = static_cast<int>(inventory.items.size());
            Log::Info("We have a <color=yellow>" + std::to_string(inventory.items.size()) + "</color> items");
            std::vector<LoadDataGun::SlotData> slots;
            for (const ItemInstance &item : inventory.items) {
                // The slot arrays have SlotCount places, so further items are ignored.
                if (slots.size() == StaticVariables::SlotCount)
                    break;
                // Guns are gathered in a local list first. If one cannot be read, the method
                // returns before anything is cleared or stored, and the old slots stay complete.
                std::optional<LoadDataGun::SlotData> slot = LoadDataGun::ReadItem(item);
                if (!slot)
                    return;
                slots.push_back(*slot);
            }
            // A slot behind the last gun is empty again, so that a gun sold meanwhile does not come back.
            StaticVariables::nameItemBasaGun.fill("");
            StaticVariables::nameGun.fill("");
            // The member is the running slot number: with three guns it stores to 0, 1 and 2 and
            // stands at 3 afterwards. It is set back to 0 at the end, as the next load counts on
            // from its value.
            for (const LoadDataGun::SlotData &slot : slots)
                LoadDataGun::Store(static_cast<size_t>(self->countItemGunInvertory++), slot);
            StableConnectionSecure::Disarm();
            // Called last, when both the running upgrade's fields and the slot data have been
            // refreshed.
            if (GunUpgrade *upgrade = GunUpgrade::instance)
                upgrade->LoadDataUpgradeClass.GetTimeNow();
            self->countItemGunInvertory = 0;
        },
        [failure](const BackendError &e) {
            if (failure)
                failure->OnLoginFailure(e);
        },
        Guard());
}
