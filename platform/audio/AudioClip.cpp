/*
 * Synthesises clips sample by sample: a waveform value times an attack and release envelope times
 * the volume. Rates and lengths that make no sense are replaced or clamped before the buffer is
 * sized.
 */
#include "audio/AudioClip.h"

#include <cmath>
#include <cstdint>

#include "engine/Mathf.h"

std::shared_ptr<const AudioClip> AudioClip::Tone(const std::string &name, const ToneDescription &tone, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = sampleRate > 0 ? sampleRate : 44100;
    // A length that is not finite becomes 0 and gives an empty clip; converting NaN to a sample
    // count would be undefined.
    float seconds = std::isfinite(tone.seconds) ? Mathf::Clamp(tone.seconds, 0.0f, 60.0f) : 0.0f;
    size_t count = static_cast<size_t>(seconds * clip->sampleRate);
    clip->samples.resize(count);
    float endFreq = tone.endFrequency > 0.0f ? tone.endFrequency : tone.frequency;
    double phase = 0.0;
    uint32_t noise = 0x12345678u; // fixed seed: the same clip every run
    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / clip->sampleRate;
        float freq = Mathf::LerpUnclamped(tone.frequency, endFreq, seconds > 0.0f ? t / seconds : 0.0f);
        // The phase is accumulated, not computed from t, so a sliding frequency bends without
        // jumps. At 440 Hz and 44100 samples a second it grows by about 0.00998 per sample; the
        // next line keeps it in [0, 1).
        phase += freq / clip->sampleRate;
        phase -= std::floor(phase);
        float p = static_cast<float>(phase), v = 0.0f;
        switch (tone.waveform) {
        case Waveform::Sine:
            v = std::sin(p * 2.0f * Mathf::PI);
            break;
        case Waveform::Square:
            v = p < 0.5f ? 1.0f : -1.0f;
            break;
        case Waveform::Triangle:
            // Rises from -1 at p = 0 to 1 at p = 0.5 and falls back; p = 0.25 and p = 0.75 both
            // give 0.
            v = p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
            break;
        case Waveform::Noise:
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^23 give 0 up to 2, so the result lies in [-1, 1).
            v = static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
            break;
        }
        float env = 1.0f;
        if (tone.attack > 0.0f && t < tone.attack)
            env = t / tone.attack;
        // In a clip too short for both ramps, the lower one wins.
        if (tone.release > 0.0f && seconds - t < tone.release)
            env = Mathf::Min(env, (seconds - t) / tone.release);
        clip->samples[i] = v * env * Mathf::Clamp01(tone.volume);
    }
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Silence(const std::string &name, float seconds, int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = sampleRate > 0 ? sampleRate : 44100;
    float s = std::isfinite(seconds) ? Mathf::Clamp(seconds, 0.0f, 600.0f) : 0.0f;
    clip->samples.assign(static_cast<size_t>(s * clip->sampleRate), 0.0f);
    return clip;
}
