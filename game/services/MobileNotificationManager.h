#pragma once
#include "engine/Component.h"

// The notifications service object; it lives for the whole process.
class MobileNotificationManager : public Component {
public:
    static inline MobileNotificationManager *instance = nullptr;

    void Awake() override;
    void OnDestroy() override;
};
