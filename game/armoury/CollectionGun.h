#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/foundation/StaticVariables.h"

class GameObject;
class Image;

// The collection of fully upgraded guns: one entry per gun kind and branch of the first tower row. It
// draws the entries, adds the gun of the upgrade screen once it is fully upgraded, and saves the list as
// the public user-data key "countСollectionGun".
class CollectionGun : public Component {
public:
    using Flags = std::array<int, StaticVariables::CollectionCount>;
    static constexpr const char *Key = "countСollectionGun";

    Ref<GameObject> m_windowCollections;
    // The entry pictures in entry order; each has a first child shown while the entry is not collected.
    std::vector<Ref<Image>> m_guns;
    // From start on, the profile's own flags.
    Flags *arrayStateGun = &own;

    void Start() override;

    void UI_controll();
    int CheckCollection(int paper, int bullet, int laser, int energy, int grenader, int rockets) const;
    // The entry number + 1 of the upgrade screen's gun when it is fully upgraded, else 0.
    int CheckUpgrade() const;
    std::string GetValueCollectionGun();
    void UpdatePlayerData();

private:
    Flags own{};
};
