#pragma once
// Stand-ins for the UI and audio widgets until platform/ui and platform/audio are in this branch:
// only what the foundation's scenes touch. Switching over means including the platform headers
// instead and deleting this file.
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

class Text : public Component {
public:
    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

class Slider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    void SetValue(float v) { value = v < minValue ? minValue : v > maxValue ? maxValue : v; }
};

class Animator : public Component {
public:
    std::string lastState;
    void Play(const std::string &state) { lastState = state; }
};

struct AudioListener {
    static inline float volume = 1.0f;
};
