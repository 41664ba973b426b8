#pragma once
#include "engine/Component.h"

// The analytics service object; it lives for the whole process.
class AnalyticsManager : public Component {
public:
    static inline AnalyticsManager *instance = nullptr;

    void Awake() override;
    void OnDestroy() override;
};
