#pragma once
#include <vector>

#include "audio/AudioOutput.h"

// Mixes the clips being played into one mono stream at the output's sample rate, each at its own volume
// and pitch, all under the master volume. Not locked: the device output guards it.
class AudioMixer {
public:
    explicit AudioMixer(int outputRate) : outputRate(outputRate > 0 ? outputRate : 44100) {}

    void Start(const AudioPlayback &playback);
    void Stop(int playbackId);
    void SetVolume(int playbackId, float volume);
    void SetMasterVolume(float volume);
    int playingCount() const { return static_cast<int>(voices.size()); }

    // Writes the next frames, held to [-1, 1]; a clip that has run out (and does not loop) is dropped.
    void Mix(float *out, int frames);

private:
    struct Voice {
        AudioPlayback playback;
        double position = 0.0; // in the clip's samples
        double step = 1.0;
    };
    int outputRate;
    float master = 1.0f;
    std::vector<Voice> voices;
};
