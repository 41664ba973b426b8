#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "ui/Sprite.h"

class GameObject;
class Image;
class Text;

// The level-up window's list of what the new level unlocks: up to four entries, each a picture and a
// label, chosen by the level being left.
class RewardUpgrade {
public:
    static constexpr int Entries = 4;

    // The 19 pictures of unlockable things, in the order of the level table.
    std::vector<SpritePtr> iconUpgrade;
    std::array<Ref<Image>, Entries> rewardImg;
    std::array<Ref<GameObject>, Entries> prefabRewardUpgrade; // entry i holds picture i and label i
    Ref<GameObject> titileNewUpgrade;
    std::array<Ref<Text>, Entries> iconText;

    // The row of StaticVariables::Level; a level without a row changes nothing.
    void IconRewardNewLevel();
    // Shows the first index entries (the others keep their state) and loads the four pictures.
    void ActivatePrefabUI(int index, int a, int b, int c, int d);
    void LoadIconSprite(int index_sprite_0, int index_sprite_1, int index_sprite_2, int index_sprite_3);
    // The localised text of each non-empty key into the label of its position.
    void TextIcon(const std::string &a, const std::string &b, const std::string &c, const std::string &d);
};
