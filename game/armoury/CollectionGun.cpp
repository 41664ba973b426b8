/*
 * Start points the flag list at the profile's static flags, so the pictures, the check and the
 * saved text read one array. Saving goes through GetValueCollectionGun, which first adds the
 * upgrade screen's gun if CheckUpgrade finds it complete, and then writes the flags as
 * comma-separated text.
 */
#include "game/armoury/CollectionGun.h"

#include "backend/Backend.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/armoury/GunUpgrade.h"
#include "game/foundation/SoundManagerUI.h"
#include "game/foundation/StableConnectionSecure.h"
#include "ui/Image.h"

void CollectionGun::Start() {
    arrayStateGun = &StaticVariables::collectionsGun;
    UI_controll();
}

void CollectionGun::UI_controll() {
    // Stops at the shorter of the two lists, so a different number of pictures and flags does no
    // harm.
    for (size_t i = 0; i < m_guns.size() && i < arrayStateGun->size(); ++i) {
        Image *picture = m_guns[i].get();
        if (!picture)
            continue;
        bool collected = (*arrayStateGun)[i] != 0;
        // Alpha 0 hides the picture while its object stays active, so the child can still show.
        picture->color = {1, 1, 1, collected ? 1.0f : 0.0f};
        Transform *t = picture->transform();
        if (t->childCount() > 0)
            t->GetChild(0)->gameObject()->SetActive(!collected);
    }
}

int CollectionGun::CheckCollection(int paper, int bullet, int laser, int energy, int grenader, int rockets) const {
    const int byKind[] = {paper, bullet, laser, energy, grenader, rockets};
    return byKind[GroupPriceUpgrade::indexPrice(GunUpgrade::nameBasa)];
}

int CollectionGun::CheckUpgrade() const {
    int result = 0;
    const std::string id = GunUpgrade::instance ? GunUpgrade::instance->LoadDataUpgradeClass.id_gun : "";
    for (size_t s = 0; s < StaticVariables::SlotCount; ++s) {
        // With no gun on screen the id is empty and the result stays 0.
        if (id.empty() || StaticVariables::idGun[s] != id || StaticVariables::upBullet2[s] == 0)
            continue;
        int tower = StaticVariables::upTower1[s];
        int b = tower == 1 ? 1 : tower == 2 ? 2 : 3;
        // Each kind owns three entries in a row, counted from 1: a laser gun with tower 2 gives 2
        // + 6 = 8, stored at index 7.
        result = CheckCollection(b, b + 3, b + 6, b + 9, b + 12, b + 15);
    }
    Log::Info("Index Collection Gun   " + std::to_string(result));
    return result;
}

std::string CollectionGun::GetValueCollectionGun() {
    // A result of 0 becomes -1 and fails the range check. A flag that is already 1 opens no window
    // and plays no sound again.
    int entry = CheckUpgrade() - 1;
    if (entry >= 0 && entry < static_cast<int>(arrayStateGun->size()) && (*arrayStateGun)[entry] != 1) {
        (*arrayStateGun)[entry] = 1;
        // Until Start, arrayStateGun points at the own array, so the profile's flags are written
        // separately.
        StaticVariables::collectionsGun[static_cast<size_t>(entry)] = 1;
        if (m_windowCollections)
            m_windowCollections->SetActive(true);
        SoundManagerUI::Play("5,0");
        UI_controll();
    }
    std::string text;
    for (size_t i = 0; i < arrayStateGun->size(); ++i) {
        text += i ? "," : "";
        text += std::to_string((*arrayStateGun)[i]);
    }
    return text;
}

void CollectionGun::UpdatePlayerData() {
    StableConnectionSecure::Arm();
    Ref<CollectionGun> self(this);
    Backend::Client().UpdateUserData(
        {{Key, GetValueCollectionGun()}}, UserDataPermission::Public,
        [self] {
            Log::Info("Update collection/ DATA   " + self->GetValueCollectionGun());
            StableConnectionSecure::Disarm();
        },
        [](const BackendError &e) { Log::Error("Error update new player data: " + e.message); }, Guard());
}
