#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "ui/Sprite.h"

class Animator;
class GameObject;
class GunUpgrade;
class Image;
class Text;
struct BackendError;
struct InventoryResult;

// The data and timing side of the gun upgrade screen: the running-upgrade state of the gun on screen read
// against the backend's clock, the node flags of the tree, the countdown, and the start, finish and
// speed-up requests. A section of GunUpgrade; its routines run on that component.
class LoadDataUpgrade {
public:
    using Table = std::array<int, 4>;
    static constexpr int NoNode = 99;
    // Row names by row: also the weapon item's custom-data keys and the upgrade names the backend takes.
    static const std::array<std::string, 4> RowNames;

    Ref<GunUpgrade> GunUpgradeCS;
    Ref<Text> draftText;
    Ref<Text> nameGun;
    // Header images; each carries an animator with the states "iconUI" and "iconNone".
    Ref<Image> draftImg;
    Ref<Image> iconGunSprite;
    // Entry i is the icon of drawing "B" + i, i = 1 to 6.
    std::vector<SpritePtr> draftIcon;
    Ref<Animator> signatureItemText;
    Ref<GameObject> back_btn_edit_menu;
    // The price groups of the node popup (paper, glue, drawings, gold), each with its number text as child 0.
    std::array<Ref<GameObject>, 4> uiPriceText;
    Ref<Text> timeTextPoupap;

    std::string id_gun;
    // The price tables of the gun's kind once a node has been selected; zeros before.
    const Table *paperPrice = &Zeros;
    const Table *gluePrice = &Zeros;
    const Table *draftPrice = &Zeros;
    const Table *goldPrice = &Zeros;
    int timeOpen = 0;
    int result_time_up = 0;
    bool b_time = false;
    RoutineHandle countdown;
    bool sensor_visible_now_windowUpgrade = false;
    int indItem = NoNode;
    int valueCh = NoNode;
    int count_currency = 0;
    int count_currency_time_gold = 0;
    int countItemGunInvertoryData = 0;

    void SelectedUpGun(const std::string &id);
    void LoadTimeUp(int cell);
    void TextPrice(int index);
    void GetTimeNow();
    void GetTime();
    int IndexItem();
    void ClearHeaderUpgradeGun();
    void ActivateHeaderIconUpgradeGun();

    // The duration of the next row of the gun in that slot (row 0 again once all four are done).
    int countTime(int slot);
    void UI_upgrade();
    void StateItem(int row, int value);
    void TimeFormat(const Ref<Text> &text);
    void StartLockTime(const Ref<Text> &text);
    void StopLockTime();
    void ApplyUpgradeWeapon();
    // Writes the inventory's balances into the profile's currency slots by their codes.
    void WriteBalances(const InventoryResult &inventory, int &position, bool log);

    // The price tier of a node index: its row, 0 for an index outside the tree.
    static int Tier(int index);
    // The row of a row name, -1 for any other text.
    static int RowOf(const std::string &name);
    // A time span as hh:mm:ss, with days and a point in front from one day, and a minus sign when negative.
    static std::string TimeSpanText(long long seconds);

private:
    static inline const Table Zeros{};
    Routine Countdown(Ref<Text> text);
    void OnFailure(const BackendError &error);
    void FirstCurrencyReload();
    void SecondCurrencyReload();
    void PlayHeader(const std::string &state);
    void SaveCollection();
};
