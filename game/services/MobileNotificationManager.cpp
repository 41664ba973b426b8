#include "game/services/MobileNotificationManager.h"

#include "engine/Singleton.h"

void MobileNotificationManager::Awake() {
    ClaimPersistentInstance(instance, this);
}

void MobileNotificationManager::OnDestroy() {
    ReleaseInstance(instance, this);
}
