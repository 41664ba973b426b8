#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/Color.h"
#include "engine/Vector3.h"

enum class AnimProperty { Position, Scale, ZRotation, Alpha, Color, Active, Rotation };

// Up to four numbers a track animates (a position, a colour, an alpha in x, a flag in x).
struct AnimValue {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    static AnimValue Lerp(const AnimValue &a, const AnimValue &b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
};

// One property of one object (path from the animator's object; "" is the object itself), keyed in time.
// Values between keys are linear; Active steps.
struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::vector<std::pair<float, AnimValue>> keys;
    AnimValue Sample(float time) const;
};

// A state's motion, written by the scene builders. Position moves a RectTransform's anchored position
// (else the local position); Rotation sets the local rotation from Euler angles in degrees (keyed as
// numbers, so a turn past 360 keeps going the same way); Alpha sets a CanvasGroup's alpha when the object
// has one, else its graphic's colour alpha.
class AnimationClip {
public:
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimTrack> tracks;

    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop = false)
        : name(std::move(name)), length(length), loop(loop) {}

    AnimationClip &Position(const std::string &path, std::vector<std::pair<float, Vector3>> keys);
    AnimationClip &Scale(const std::string &path, std::vector<std::pair<float, Vector3>> keys);
    AnimationClip &ZRotation(const std::string &path, std::vector<std::pair<float, float>> keys);
    AnimationClip &Rotation(const std::string &path, std::vector<std::pair<float, Vector3>> keys);
    AnimationClip &Alpha(const std::string &path, std::vector<std::pair<float, float>> keys);
    AnimationClip &Tint(const std::string &path, std::vector<std::pair<float, ::Color>> keys);
    AnimationClip &Active(const std::string &path, std::vector<std::pair<float, bool>> keys);
};
