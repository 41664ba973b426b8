/*
 * Tracks what a source has started as a list of voices and tells the current AudioOutput when one
 * starts, stops or changes volume. A voice's end is worked out from the clock and the clip's
 * length, not reported by the output, and Update drops the voices that have ended.
 */
#include "audio/AudioSource.h"

#include <algorithm>

#include "audio/AudioOutput.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace {
// Shared by all sources, so an output can tell their playbacks apart by id alone.
int nextPlaybackId = 1;
}

void AudioSource::Awake() {
    if (playOnAwake && clip)
        Play();
}

void AudioSource::SetVolume(float v) {
    vol = Mathf::Clamp01(v);
    for (const Voice &voice : voices)
        AudioOutput::Current().VolumeChanged(voice.id, VoiceVolume(voice));
}

void AudioSource::SetMute(bool m) {
    muted = m;
    // Sends every voice its new level. The stored volume is unchanged, so unmuting brings it back.
    SetVolume(vol);
}

void AudioSource::Start(const AudioClipPtr &c, float scale, bool looping, bool main) {
    Voice v{nextPlaybackId++, c, Time::unscaledTime, Mathf::Max(0.0f, scale), looping, main};
    voices.push_back(v);
    AudioOutput::Current().Started({v.id, c, VoiceVolume(v), pitch, looping});
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("AudioSource on \"" + gameObject()->name + "\" has no clip to play");
        return;
    }
    if (!isActiveAndEnabled())
        return;
    // Stops only the source's own clip; one-shots play on.
    std::erase_if(voices, [](const Voice &v) {
        if (v.main)
            AudioOutput::Current().Stopped(v.id);
        return v.main;
    });
    Start(clip, 1.0f, loop, true);
}

void AudioSource::PlayOneShot(const AudioClipPtr &oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot on \"" + gameObject()->name + "\" was given no clip");
        return;
    }
    if (!isActiveAndEnabled())
        return;
    Start(oneShot, volumeScale, false, false);
}

void AudioSource::Stop() {
    for (const Voice &v : voices)
        AudioOutput::Current().Stopped(v.id);
    voices.clear();
}

// A 2 second clip at pitch 2 ends after 1 second. A pitch of zero or less counts as 1, and a
// looping voice ends only when stopped. The current pitch is used, so changing it moves the end of
// voices already running.
bool AudioSource::Ended(const Voice &v, double now) const {
    if (v.loop)
        return false;
    float p = pitch > 0.0f ? pitch : 1.0f;
    return now - v.start >= v.clip->length() / p;
}

// Asks the clock, since an ended voice stays in the list until the next Update.
bool AudioSource::isPlaying() const {
    double now = Time::unscaledTime;
    return std::any_of(voices.begin(), voices.end(), [&](const Voice &v) { return !Ended(v, now); });
}

float AudioSource::time() const {
    for (const Voice &v : voices)
        if (v.main && !Ended(v, Time::unscaledTime)) {
            float t = static_cast<float>(Time::unscaledTime - v.start) * (pitch > 0.0f ? pitch : 1.0f);
            float len = v.clip->length();
            // Wraps a loop's position: 5 seconds into a 2 second loop gives 1.
            return v.loop && len > 0.0f ? std::fmod(t, len) : t;
        }
    return 0.0f;
}

void AudioSource::Update() {
    double now = Time::unscaledTime;
    std::erase_if(voices, [&](const Voice &v) {
        bool done = Ended(v, now);
        if (done)
            AudioOutput::Current().Stopped(v.id);
        return done;
    });
}
