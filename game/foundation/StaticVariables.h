#pragma once
#include <array>
#include <string>

// The player's profile in memory, shared by every screen and the battle set-up. Filled at login and
// patched by the menus' success callbacks; never stored on the device.
class StaticVariables {
public:
    static constexpr int SlotCount = 9;
    static constexpr int CurrencyCount = 9;
    static constexpr int BaseGunCount = 6;
    static constexpr int CollectionCount = 18;

    // Currency slots, in the order of the currency codes.
    enum Currency { B1, B2, B3, B4, B5, B6, GL, GO, PA };

    static inline std::string PlayerName;
    static inline std::array<int, CurrencyCount> currency_virtual{};
    static inline int avatar_id = 0;
    static inline std::string region_name;
    static inline std::array<int, SlotCount> visible{1, 1, 1, 1, 1, 1, 1, 1, 1};
    static inline int open_cells = 0;
    static inline int itemGun = 0; // items in the last inventory read of the upgrade screen
    static inline int open_basagun = 0;
    static inline float playerVersion = 0.0f;
    static inline std::array<int, CollectionCount> collectionsGun{};
    static inline int AmountDamage = 0;
    static inline int Level = 0;
    static inline int Wins = 0;
    static inline int Losses = 0;
    static inline int GunsMade = 0;
    static inline int GunsSold = 0;
    static inline int UpgradeProgress = 0;
    static inline std::array<std::string, SlotCount> idGun{};
    static inline std::array<int, BaseGunCount> Price_BasaGun_GL{};
    static inline std::array<int, BaseGunCount> Price_BasaGun_PA{};
    // Unix seconds of the backend; 64 bits so that they go past 2038.
    static inline long long Time_Investigate_Gun = 0;
    static inline long long Time_Gift = 0;
    static inline std::string Time_Investigate_GunName;
    static inline std::array<std::string, SlotCount> nameGun{};
    static inline std::array<std::string, SlotCount> nameItemBasaGun{};
    static inline std::array<std::string, SlotCount> UsedGun{"false", "false", "false", "false", "false",
                                                             "false", "false", "false", "false"};
    static inline std::array<int, SlotCount> upTower1{};
    static inline std::array<int, SlotCount> upTower2{};
    static inline std::array<int, SlotCount> upBullet1{};
    static inline std::array<int, SlotCount> upBullet2{};
    static inline std::array<int, SlotCount> currentDurability{1, 1, 1, 1, 1, 1, 1, 1, 1};
    static inline std::array<int, SlotCount> maxDurability{};
    static inline std::array<int, SlotCount> premiumDamage{};
    static inline std::array<int, SlotCount> premiumRange{};
    static inline std::array<int, SlotCount> premiumRateOfFire{};

    // An empty catalog id marks a slot without a gun.
    static bool IsSlotEmpty(int slot);
    static bool IsSlot(int slot) { return slot >= 0 && slot < SlotCount; }

    // Puts every field back to its start value (a test starts from a fresh process's profile).
    static void ResetToInitialValues();
};
