/*
 * Turns the level being left into the unlock display of the next one. IconRewardNewLevel picks a
 * row from a fixed table, ActivatePrefabUI switches on that many entries and the heading and sets
 * the pictures, and TextIcon writes the localized names. Entries, pictures and texts match by
 * position. Nothing here switches an entry off again.
 */
#include "game/armoury/RewardUpgrade.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/armoury/ShopInfoPanel.h"
#include "game/foundation/StaticVariables.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {
// The pictures are indexes into iconUpgrade. Unused positions hold 0, which is also a real index,
// so only the entry count tells how many are meant.
struct LevelRow {
    int entries;
    std::array<int, 4> pictures;
    std::array<const char *, 4> texts;
};

// By the level being left, 1 to 14.
const LevelRow LevelRows[] = {
    {1, {0, 0, 0, 0}, {"teamBattle", "", "", ""}},
    {3, {2, 13, 7, 0}, {"edit_tank_guns_drawing_2", "medimBasaTank_1", "pen2reward", ""}},
    {1, {1, 0, 0, 0}, {"dm_button", "", "", ""}},
    {2, {3, 16, 0, 0}, {"edit_tank_guns_drawing_3", "hardBasaTank_1", "", ""}},
    {1, {8, 0, 0, 0}, {"pen3reward", "", "", ""}},
    {1, {11, 0, 0, 0}, {"lightBasaTank_2", "", "", ""}},
    {1, {4, 0, 0, 0}, {"edit_tank_guns_drawing_4", "", "", ""}},
    {1, {14, 0, 0, 0}, {"medimBasaTank_2", "", "", ""}},
    {2, {9, 17, 0, 0}, {"pen4reward", "hardBasaTank_2", "", ""}},
    {2, {5, 10, 0, 0}, {"edit_tank_guns_drawing_5", "pen5reward", "", ""}},
    {1, {12, 0, 0, 0}, {"lightBasaTank_3", "", "", ""}},
    {1, {15, 0, 0, 0}, {"medimBasaTank_3", "", "", ""}},
    {1, {6, 0, 0, 0}, {"edit_tank_guns_drawing_6", "", "", ""}},
    {1, {18, 0, 0, 0}, {"hardBasaTank_3", "", "", ""}},
};
} // namespace

void RewardUpgrade::IconRewardNewLevel() {
    int level = StaticVariables::Level;
    // Levels outside the table unlock nothing. Level 2 reads element 1: three entries with
    // pictures 2, 13 and 7.
    if (level < 1 || level > static_cast<int>(std::size(LevelRows)))
        return;
    const LevelRow &row = LevelRows[level - 1];
    ActivatePrefabUI(row.entries, row.pictures[0], row.pictures[1], row.pictures[2], row.pictures[3]);
    TextIcon(row.texts[0], row.texts[1], row.texts[2], row.texts[3]);
}

void RewardUpgrade::ActivatePrefabUI(int index, int a, int b, int c, int d) {
    // The index is a count here: 3 switches on entries 0, 1 and 2, and a larger value than Entries
    // is cut off.
    for (int i = 0; i < Entries && i <= index - 1; ++i) {
        if (prefabRewardUpgrade[static_cast<size_t>(i)])
            prefabRewardUpgrade[static_cast<size_t>(i)]->SetActive(true);
        if (titileNewUpgrade)
            titileNewUpgrade->SetActive(true);
        LoadIconSprite(a, b, c, d);
    }
}

void RewardUpgrade::LoadIconSprite(int index_sprite_0, int index_sprite_1, int index_sprite_2, int index_sprite_3) {
    const int indexes[Entries] = {index_sprite_0, index_sprite_1, index_sprite_2, index_sprite_3};
    for (size_t j = 0; j < Entries; ++j) {
        if (!rewardImg[j])
            continue;
        // A bad index costs only its own image, which keeps its old picture, while the others are
        // still set.
        if (indexes[j] < 0 || static_cast<size_t>(indexes[j]) >= iconUpgrade.size()) {
            Log::Error("No unlock picture " + std::to_string(indexes[j]));
            continue;
        }
        rewardImg[j]->sprite = iconUpgrade[static_cast<size_t>(indexes[j])];
    }
}

void RewardUpgrade::TextIcon(const std::string &a, const std::string &b, const std::string &c, const std::string &d) {
    const std::string *keys[Entries] = {&a, &b, &c, &d};
    // An empty key marks an unused position, whose text stays as it is.
    for (size_t j = 0; j < Entries; ++j)
        if (!keys[j]->empty() && iconText[j])
            iconText[j]->text = ShopInfoPanel::Localized(*keys[j]);
}
