/*
 * Plays battle clips on sources that the callers own, and leaves a busy source alone, so a
 * repeated request does not cut off or restart a sound.
 */
#include "game/foundation/SoundManager.h"

#include <utility>

#include "audio/AudioSource.h"
#include "engine/Engine.h"

void SoundManager::Awake() {
    ClaimPersistentInstance(instance, this);
}

void SoundManager::OnDestroy() {
    ReleaseInstance(instance, this);
}

bool SoundManager::PlayRandom(AudioSource &source, ClipSet &set) {
    if (source.isPlaying())
        return false;
    if (set.empty()) {
        Log::Error("A battle sound set is empty; " + source.gameObject()->name + " plays nothing");
        return false;
    }
    int pick = Random::Range(0, static_cast<int>(set.size()));
    source.clip = set[pick];
    source.Play();
    // With clips A, B, C and pick 2 the set becomes C, B, A. This reorders the caller's own set,
    // so positions in it are not stable between calls.
    std::swap(set[0], set[pick]);
    return true;
}

bool SoundManager::PlayFirst(AudioSource &source, const ClipSet &set) {
    if (source.isPlaying())
        return false;
    if (set.empty()) {
        Log::Error("A battle sound set is empty; " + source.gameObject()->name + " plays nothing");
        return false;
    }
    source.clip = set[0];
    source.Play();
    return true;
}
