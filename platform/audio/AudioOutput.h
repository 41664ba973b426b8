#pragma once
#include "audio/AudioClip.h"

// One clip started by a source.
struct AudioPlayback {
    int id = 0;
    AudioClipPtr clip;
    float volume = 1.0f; // the source's volume x one-shot scale; 0 when muted. The master volume is not in it.
    float pitch = 1.0f;
    bool loop = false;
};

// Where sources send what they play. The default is silent; the desktop window installs one that
// mixes the clips' samples, applying AudioListener::volume as the master volume.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Started(const AudioPlayback &playback) = 0;
    virtual void Stopped(int playbackId) = 0;
    virtual void VolumeChanged(int playbackId, float volume) = 0;

    static AudioOutput &Current();
    // nullptr puts the silent output back. The output must outlive its use.
    static void Set(AudioOutput *output);
};

class SilentAudioOutput : public AudioOutput {
public:
    void Started(const AudioPlayback &) override {}
    void Stopped(int) override {}
    void VolumeChanged(int, float) override {}
};
