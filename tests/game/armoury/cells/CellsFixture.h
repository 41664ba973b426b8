#pragma once
#include <string>

#include "MenuFixture.h"
#include "engine/Engine.h"
#include "game/armoury/ItemInveroryCells.h"
#include "game/armoury/SlotController.h"

class EditMenu;
class Text;

// The menu scene of a new account with the garage's cells, and test functions that grant guns of any
// durability, upgrade and premium state and set the number of open cells.
class CellsFixture : public MenuFixture {
protected:
    CellsFixture();

    struct GunSpec {
        std::string itemId = "BulletGun";
        int current = 5, max = 8;
        int tower1 = 0, tower2 = 0, bullet1 = 0, bullet2 = 0;
        int premiumRange = 0;
        std::string name = "granted";
    };
    std::string Grant(const GunSpec &gun);
    void SetOpenCells(int cells);
    void GiveServer(const std::string &code, int amount);
    // The slot reload of the garage, to its end.
    void Reload();
    void Settle() { Engine::RunFrames(10); }

    ItemInveroryCells *Cell(int slot) const;
    ItemInveroryCells *CellOf(const std::string &id) const;
    GameObject *Window(const char *path) const;
    std::string WindowText(const char *window, const std::string &path) const;
    bool ResultButtonInteractable(const char *window) const;
    void Confirm(const char *window);
    // Closes the window as a scene without the slot reload on its result button would.
    void Close(const char *window);
    std::string Localized(const std::string &key) const;
    bool Armed() const;

    EditMenu *menu = nullptr;
    SlotController *view = nullptr;
};
