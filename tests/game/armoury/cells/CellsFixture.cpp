/*
 * Sets up server functions that put an account into a chosen state, and gives the tests short ways
 * to press and read the cell windows. Grant, SetOpenCells and GiveServer act on the server; the
 * client's slots follow on Reload. Confirm and Reload end with Settle, which runs ten frames so
 * that answers arrive before the next check. Windows are looked up by path under the canvas, and a
 * closed one is found as well.
 */
#include "CellsFixture.h"

#include "BackendTestSupport.h"
#include "engine/Engine.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/menus/EditMenu.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

CellsFixture::CellsFixture() {
    AddTestFunctions(*game.service);
    // Writes the custom data of a gun that is not equipped and has no upgrade running. The values
    // are stored as text, so the numbers that Grant sends are read with Text.
    game.service->AddFunction("TestGun", [](ServerFunctionContext &context, const FunctionArgs &args) {
        ItemRecord item = context.GrantItem(args.Text("itemId"), {{"GunName", args.Text("name")},
                                                                  {"equiped", "false"},
                                                                  {"currentDurability", args.Text("current")},
                                                                  {"maxDurability", args.Text("max")},
                                                                  {"towerUpgrade1", args.Text("tower1")},
                                                                  {"towerUpgrade2", args.Text("tower2")},
                                                                  {"bulletUpgrade1", args.Text("bullet1")},
                                                                  {"bulletUpgrade2", args.Text("bullet2")},
                                                                  {"premiumDamage", "0"},
                                                                  {"premiumRange", args.Text("premiumRange")},
                                                                  {"premiumRateOfFire", "0"},
                                                                  {"timeUpgrade", "0"},
                                                                  {"itemTimeUpgrade", "none"},
                                                                  {"valueTimeUpgrade", "0"}});
        return nlohmann::json{{"messageValue", "GOOD"}, {"instanceId", item.instanceId}};
    });
    game.service->AddFunction("TestSetCells", [](ServerFunctionContext &context, const FunctionArgs &args) {
        context.SetUserData("OpenCells", args.Text("cells"));
        return nlohmann::json{{"messageValue", "GOOD"}};
    });
    // Both pointers stay null if the scene has no menu; Reload and the cell lookups need them set.
    menu = FindObjectOfType<EditMenu>();
    if (menu)
        view = &menu->SlotControllerClass;
}

// The returned id is what CellOf and the server calls take; it is empty if the reply carries none.
std::string CellsFixture::Grant(const GunSpec &gun) {
    return Call("TestGun", {{"itemId", gun.itemId},
                            {"name", gun.name},
                            {"current", gun.current},
                            {"max", gun.max},
                            {"tower1", gun.tower1},
                            {"tower2", gun.tower2},
                            {"bullet1", gun.bullet1},
                            {"bullet2", gun.bullet2},
                            {"premiumRange", gun.premiumRange}})
        .result.value("instanceId", "");
}

void CellsFixture::SetOpenCells(int cells) {
    Call("TestSetCells", {{"cells", cells}});
}

void CellsFixture::GiveServer(const std::string &code, int amount) {
    Call("TestChange", {{"code", code}, {"amount", amount}});
}

void CellsFixture::Reload() {
    menu->LoadDataGunClass.GetPlayerData();
    Settle();
}

// at() throws for a slot out of range; a negative number turns into a huge index and throws too.
ItemInveroryCells *CellsFixture::Cell(int slot) const {
    return view->ItemInveroryCellsCS.at(static_cast<size_t>(slot)).get();
}

// Searches by the id the client holds, so a new gun is found after a Reload, and a sold one until
// the next.
ItemInveroryCells *CellsFixture::CellOf(const std::string &id) const {
    for (const Ref<ItemInveroryCells> &cell : view->ItemInveroryCellsCS)
        if (cell && cell->ID == id)
            return cell.get();
    return nullptr;
}

GameObject *CellsFixture::Window(const char *path) const {
    Canvas *canvas = FindObjectOfType<Canvas>();
    Transform *found = canvas ? canvas->transform()->Find(path) : nullptr;
    return found ? found->gameObject() : nullptr;
}

// A missing window, path or label yields a marker that names the path, so a failed comparison
// tells what was not found instead of crashing.
std::string CellsFixture::WindowText(const char *window, const std::string &path) const {
    GameObject *go = Window(window);
    Transform *found = go ? go->transform()->Find(path) : nullptr;
    Text *text = found ? found->gameObject()->GetComponent<Text>() : nullptr;
    return text ? text->text : "<no " + path + ">";
}

// The window itself must exist; a missing button reads as not interactable.
bool CellsFixture::ResultButtonInteractable(const char *window) const {
    Transform *found = Window(window)->transform()->Find("notification APPLY/apply BTN");
    return found && found->gameObject()->GetComponent<Button>()->interactable;
}

// The quote must have settled before this, since the button acts for the cell quoted last.
void CellsFixture::Confirm(const char *window) {
    Window(window)->transform()->Find("shop APPLY/apply BTN")->gameObject()->GetComponent<Button>()->Press();
    Settle();
}

// A later quote reuses the window, so the offer panel is put back and the result hidden before it
// shuts.
void CellsFixture::Close(const char *window) {
    GameObject *go = Window(window);
    go->transform()->Find("shop APPLY")->gameObject()->SetActive(true);
    go->transform()->Find("notification APPLY")->gameObject()->SetActive(false);
    go->SetActive(false);
}

std::string CellsFixture::Localized(const std::string &key) const {
    return LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key) : key;
}

bool CellsFixture::Armed() const {
    return StableConnectionSecure::instance->isTimeOutListening;
}
