#include "game/services/AnalyticsManager.h"

#include "engine/Singleton.h"

void AnalyticsManager::Awake() {
    ClaimPersistentInstance(instance, this);
}

void AnalyticsManager::OnDestroy() {
    ReleaseInstance(instance, this);
}
