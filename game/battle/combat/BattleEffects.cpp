/*
 * Creates visuals, plays registry clips and shakes the camera for battle objects, keeping no state
 * of its own: the caller passes in its reporter and itself. The sound functions look up the
 * registry and an audio source, pick the clip or set through a pointer to member, and play nothing
 * when a piece is missing.
 */
#include "BattleEffects.h"

#include "ReportOnce.h"
#include "audio/AudioSource.h"
#include "engine/CameraShaker.h"
#include "engine/Engine.h"

GameObject *BattleEffects::Spawn(const std::string &prefab, Vector3 at, ReportOnce &report, const Component *who,
                                 Quaternion rotation, Transform *parent) {
    if (prefab.empty())
        return nullptr;
    // An unknown template is reported and gives nullptr, so callers have to check the result.
    if (!Prefabs::Has(prefab)) {
        report.Missing(who, "effect template \"" + prefab + "\"");
        return nullptr;
    }
    return Prefabs::Instantiate(prefab, at, rotation, parent);
}

SoundManager *BattleEffects::Sounds(ReportOnce &report, const Component *who) {
    if (!SoundManager::instance)
        report.Missing(who, "battle sound registry");
    return SoundManager::instance;
}

namespace {
AudioSource *SourceOf(GameObject *on, ReportOnce &report, const Component *who, const char *what) {
    AudioSource *source = on ? on->GetComponent<AudioSource>() : nullptr;
    // A null object is passed over without a report; only an existing object that lacks a source
    // is reported.
    if (!source && on)
        report.Missing(who, std::string("audio source for ") + what);
    return source;
}
} // namespace

bool BattleEffects::PlaySet(AudioSource *source, SoundManager::ClipSet SoundManager::*set, bool firstOnly,
                            ReportOnce &report, const Component *who, const char *what) {
    SoundManager *sounds = Sounds(report, who);
    if (!sounds)
        return false;
    if (!source) {
        report.Missing(who, std::string("audio source for ") + what);
        return false;
    }
    // A reference rather than a copy, because the random rule reorders the registry's own set.
    SoundManager::ClipSet &clips = sounds->*set;
    if (clips.empty()) {
        report.Missing(who, std::string("clip for ") + what);
        return false;
    }
    return firstOnly ? SoundManager::PlayFirst(*source, clips) : SoundManager::PlayRandom(*source, clips);
}

void BattleEffects::PlayFirstOnce(GameObject *on, SoundManager::ClipSet SoundManager::*set, ReportOnce &report,
                                  const Component *who, const char *what) {
    SoundManager *sounds = Sounds(report, who);
    // Both lookups run before the return, so a missing registry and a missing source are each
    // reported.
    AudioSource *source = SourceOf(on, report, who, what);
    if (!sounds || !source)
        return;
    const SoundManager::ClipSet &clips = sounds->*set;
    // An empty first slot counts as a missing clip even when later slots are filled.
    if (clips.empty() || !clips[0]) {
        report.Missing(who, std::string("clip for ") + what);
        return;
    }
    source->PlayOneShot(clips[0]);
}

void BattleEffects::PlayClipOnce(GameObject *on, AudioClipPtr SoundManager::*clip, ReportOnce &report,
                                 const Component *who, const char *what) {
    SoundManager *sounds = Sounds(report, who);
    AudioSource *source = SourceOf(on, report, who, what);
    if (!sounds || !source)
        return;
    if (!(sounds->*clip)) {
        report.Missing(who, std::string("clip for ") + what);
        return;
    }
    source->PlayOneShot(sounds->*clip);
}

void BattleEffects::Shake(const ShakeSettings &s, ReportOnce &report, const Component *who) {
    if (CameraShaker *shaker = CameraShaker::Main())
        shaker->ShakeOnce(s.magnitude, s.roughness, s.fadeIn, s.fadeOut);
    else
        report.Missing(who, "camera shaker on the main camera");
}
