/*
 * Keeps a list of playing voices and sums them into an output block on each Mix call. A voice's
 * position persists between calls, so a clip carries on where the previous block ended.
 */
#include "AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace {
float Volume(float v) {
    // The finite check comes first because clamp would let NaN through.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
} // namespace

void AudioMixer::Start(const AudioPlayback &playback) {
    // Runs before the checks, so starting an id again replaces its voice, and an unplayable clip
    // still silences the old one.
    Stop(playback.id);
    if (!playback.clip || playback.clip->samples.empty() || playback.clip->sampleRate <= 0 || !(playback.pitch > 0.0f))
        return;
    Voice v;
    v.playback = playback;
    v.playback.volume = Volume(playback.volume);
    // A 22050 Hz clip at pitch 1 on a 44100 Hz output steps 0.5, so each sample is used twice.
    v.step = double(playback.pitch) * playback.clip->sampleRate / outputRate;
    voices.push_back(std::move(v));
}

void AudioMixer::Stop(int playbackId) {
    std::erase_if(voices, [&](const Voice &v) { return v.playback.id == playbackId; });
}

void AudioMixer::SetVolume(int playbackId, float volume) {
    for (Voice &v : voices)
        if (v.playback.id == playbackId)
            v.playback.volume = Volume(volume);
}

void AudioMixer::SetMasterVolume(float volume) {
    master = Volume(volume);
}

void AudioMixer::Mix(float *out, int frames) {
    std::fill(out, out + std::max(frames, 0), 0.0f);
    for (Voice &v : voices) {
        const std::vector<float> &samples = v.playback.clip->samples;
        double length = double(samples.size());
        float gain = v.playback.volume * master;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= length) {
                if (!v.playback.loop)
                    break;
                // Keeps the fraction past the end, and copes with a step longer than the whole
                // clip.
                v.position = std::fmod(v.position, length);
            }
            out[i] += samples[static_cast<size_t>(v.position)] * gain;
            v.position += v.step;
        }
    }
    std::erase_if(voices, [](const Voice &v) {
        return !v.playback.loop && v.position >= double(v.playback.clip->samples.size());
    });
    // Clamped only after summing: two voices at 0.8 make 1.6, held to 1.
    for (int i = 0; i < frames; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
