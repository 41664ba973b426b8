#pragma once
#include <string>

#include "engine/Quaternion.h"
#include "engine/Vector3.h"
#include "game/foundation/SoundManager.h"

class AudioSource;
class Component;
class GameObject;
class ReportOnce;

// What the battle's objects show and play for themselves on each client: a visual from an object template,
// a clip of the battle sound registry on an audio source, a shake of the battle camera. An empty template
// name means the object has no such visual and is skipped quietly; anything else missing is told once per
// object through its reporter, and the object goes on without it.
class BattleEffects {
public:
    // The battle camera shakes at a tank's death and a bomb crate's blast, and at a grenade's fuse and a
    // rocket's blast.
    struct ShakeSettings {
        float magnitude, roughness, fadeIn, fadeOut;
    };
    static constexpr ShakeSettings DeathShake{3.0f, 6.0f, 1.0f, 0.1f};
    static constexpr ShakeSettings BlastShake{2.0f, 5.0f, 0.4f, 0.1f};

    // A local instance of the template at a point, or nullptr.
    static GameObject *Spawn(const std::string &prefab, Vector3 at, ReportOnce &report, const Component *who,
                             Quaternion rotation = Quaternion::identity(), Transform *parent = nullptr);
    // The battle sound registry, or nullptr (told once).
    static SoundManager *Sounds(ReportOnce &report, const Component *who);
    // A set of the registry by the set rule on the source: a random entry moved to the front, or the first
    // entry for the sets played by it; nothing while the source plays. False when nothing started.
    static bool PlaySet(AudioSource *source, SoundManager::ClipSet SoundManager::*set, bool firstOnly,
                        ReportOnce &report, const Component *who, const char *what);
    // The first clip of a set, once, on the audio source of `on` (over whatever it plays).
    static void PlayFirstOnce(GameObject *on, SoundManager::ClipSet SoundManager::*set, ReportOnce &report,
                              const Component *who, const char *what);
    // A single clip of the registry, once, on the audio source of `on`.
    static void PlayClipOnce(GameObject *on, AudioClipPtr SoundManager::*clip, ReportOnce &report, const Component *who,
                             const char *what);
    // One shake of the main camera.
    static void Shake(const ShakeSettings &settings, ReportOnce &report, const Component *who);
};
